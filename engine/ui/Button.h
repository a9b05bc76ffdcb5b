#pragma once
// A button from image files: the normal image, a pressed image shown while the finger is on it, and
// an optional disabled image. The content size is the normal image's size, or the title's size for
// a button without images (a text button). An optional title is drawn centred over the image. Images can be
// replaced at any time with loadTextures.
#include <string>

#include "engine/ui/ImageInfo.h"
#include "engine/ui/Label.h"
#include "engine/ui/Widget.h"

namespace vl {

class Button : public Widget {
  public:
    // Never null; touch is enabled. A missing pressed image shows the normal one while pressed.
    static Button* create(const std::string& normalImage = "", const std::string& pressedImage = "",
                          const std::string& disabledImage = "");

    void loadTextures(const std::string& normal, const std::string& pressed,
                      const std::string& disabled = "");
    void loadTextureNormal(const std::string& file);
    void loadTexturePressed(const std::string& file);
    void loadTextureDisabled(const std::string& file);
    // Where each image was found; "" for one that was not given or could not be read.
    const std::string& getNormalFile() const { return normal_.fullPath; }
    const std::string& getPressedFile() const { return pressed_.fullPath; }
    // The image file drawn now, for the state the button is in.
    const std::string& getCurrentImagePath() const;

    void setTitleText(const std::string& text);
    std::string getTitleText() const;
    void setTitleFontName(const std::string& fontFile);
    void setTitleFontSize(float size);
    float getTitleFontSize() const { return titleFontSize_; }
    void setTitleColor(const Color3B& color);
    // The title label, or nullptr when no title was set.
    Label* getTitleLabel() const { return title_.get(); }

    void draw(Renderer& renderer, const Affine& toWorld) override;

    Button() {
        setAnchorPoint(Vec2(0.5f, 0.5f));
        setTouchEnabled(true);
    }
    ~Button() override;

  private:
    ImageInfo normal_, pressed_, disabled_;
    RefPtr<Label> title_;
    std::string titleFont_ = Label::kBuiltInDefaultFont;
    float titleFontSize_ = 14;
    Color3B titleColor_ = Color3B::white();

    const ImageInfo& currentImage() const;
    Label* ensureTitle();
    void fitToContent();
};

}  // namespace vl
