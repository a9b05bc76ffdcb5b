#pragma once
// The surface the game is drawn on: the frame in pixels and the design resolution mapped onto it.
#include <functional>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Types.h"

namespace vl {

struct GLContextAttrs {
    int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8, depthBits = 24, stencilBits = 8;
};

enum class ResolutionPolicy {
    ExactFit,
    // Aspect kept, the whole frame covered, the overflow cropped.
    NoBorder,
    ShowAll,
};

class View : public Ref {
  public:
    // Requested before the window surface is made.
    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static GLContextAttrs getGLContextAttrs();

    // The backend registers how a desktop view is made; the shell asks for one when none exists.
    using DesktopFactory = std::function<View*(const std::string& title)>;
    static void setDesktopFactory(DesktopFactory factory);
    static View* createDesktop(const std::string& title);

    explicit View(Size framePixels) : frame_(framePixels), design_(framePixels) {}
    Size getFrameSize() const { return frame_; }
    void setFrameSize(Size framePixels);
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return design_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    // Part of the design space that shows in the frame.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Pixel position (origin top-left, y down) to design units (origin bottom-left, y up).
    Vec2 frameToDesign(Vec2 pixel) const;
    Vec2 designToFrame(Vec2 design) const;
    const std::string& getTitle() const { return title_; }
    void setTitle(const std::string& title) { title_ = title; }

  private:
    Size frame_, design_;
    ResolutionPolicy policy_ = ResolutionPolicy::ExactFit;
    float scaleX_ = 1, scaleY_ = 1;
    std::string title_;
    void updateScale();
};

}  // namespace vl
