#pragma once
// The browser backend: the game drawn on the page's canvas (a phone's frame of pixels, scaled to the
// window by the page), frames on requestAnimationFrame, pointer input (mouse and touch) as the one
// finger, Escape and the browser's Back as the back key, the page's visibility as background and
// foreground. A hidden page gets no animation frames, so nothing is drawn while it is away.
//
// Installs the renderer, the view factory, the web font reader, the store on the browser's storage,
// fetch for HTTP, Web Audio, and iframes and <video> elements for web views and movies.
#include <memory>
#include <string>

#include "engine/backend/Backend.h"
#include "engine/core/Ref.h"
#include "engine/core/Types.h"

namespace vl {

class Touch;
class WebRenderer;
class WebOverlays;

class WebBackend : public Backend {
  public:
    // What the game falls back to: Web Audio and fetch.
    static void installDefaults();

    // `canvasSelector` names the canvas element ("#canvas").
    WebBackend(Size framePixels, const std::string& canvasSelector);
    ~WebBackend() override;
    WebBackend(const WebBackend&) = delete;
    WebBackend& operator=(const WebBackend&) = delete;

    static WebBackend* current();

    Renderer& renderer() override;
    Size frameSize() const override { return frame_; }
    bool launch(Application& app) override;
    // One frame of 1/60 s; the page's own frames come from requestAnimationFrame at their real length.
    void frame() override;
    // Launches the application and hands the frames to requestAnimationFrame; returns 0 at once
    // (the page's event loop runs the game from then on, until the director ends).
    int run(Application& app) override;

    // What the page's listeners report (canvas pixels, y down).
    void pointer(int phase, Vec2 canvasPixel);
    void backKey();
    void visibility(bool hidden);
    void typed(const std::string& text);
    void erased();

    // One animation frame of `dt` seconds. False once the game has ended.
    bool frame(double dt);
    uint64_t framesDrawn() const { return framesDrawn_; }
    bool inBackground() const { return background_; }
    // Design units (y up) to canvas pixels (y down).
    Affine worldToCanvas() const;

  private:
    void touchEnded(bool cancelled);

    Size frame_;
    std::unique_ptr<WebRenderer> renderer_;
    std::shared_ptr<WebOverlays> overlays_;
    Application* app_ = nullptr;
    RefPtr<Touch> finger_;
    bool background_ = false;
    uint64_t framesDrawn_ = 0;
};

}  // namespace vl
