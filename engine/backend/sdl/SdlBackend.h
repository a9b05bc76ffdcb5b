#pragma once
// The desktop backend: an SDL2 window the size of a phone's frame, the game drawn into a frame
// texture of exactly that size and shown scaled to the window, the mouse as the finger, Escape and
// Backspace as the back key (while no text field has the keyboard), minimising or hiding the window as
// going to the background (losing the focus to another window is nothing).
//
// Two ways to run: run() paces frames to the director's interval on the real clock until the window
// closes or the director ends; off-screen (SDL's offscreen or dummy driver, software renderer) the
// caller steps fixed frames on the virtual clock with frame() and takes a screenshot.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/backend/Backend.h"
#include "engine/backend/sdl/SdlInputSeam.h"
#include "engine/backend/sdl/SdlOverlays.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/backend/sdl/SdlWebPages.h"
#include "engine/core/Event.h"
#include "engine/core/Types.h"

namespace vl {

class Application;
class SdlPresenter;

struct SdlBackendOptions {
    Size frame = Size(720, 1280);  // the phone's frame in pixels
    bool offscreen = false;        // no display: offscreen video driver, software renderer, virtual clock
    std::string title = "Velinora";
    std::string iconPath;  // a PNG for the window's icon; empty or unreadable: the desktop's default
    // The X11 window class, which a launcher's .desktop file names in StartupWMClass.
    std::string windowClass = "velinora";
    // A window on the virtual clock: every frame is exactly 1/60 s, paced to real time (record and
    // replay run so, which makes a play repeat frame for frame).
    bool fixedStep = false;
    // Real web pages (WebKitGTK) need a display. By default a window tries them and an off-screen run
    // keeps the panel naming the URL, so its frames are the same on every run.
    enum class WebPages { Default, Real, Panel } webPages = WebPages::Default;
    SdlWebPages::BrowserOpener openInBrowser;  // links for a new window; empty: the desktop's browser
};

class SdlBackend : public Backend {
  public:
    // The headless audio engine (silent, for a machine without a sound device) and libcurl.
    static void installDefaults();

    // Opens the window and renderer, installs the view factory, the renderer and, when SDL2_mixer
    // can open a device, the audio engine. Check ok() before use.
    explicit SdlBackend(const SdlBackendOptions& options);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    // How far one notch of the mouse wheel moves a list, in design units, as a drag of that length.
    static constexpr float kWheelNotch = 60;

    bool ok() const { return renderer_ != nullptr; }
    const std::string& error() const { return error_; }

    // Calls the application's launch hook; gives the director a view if the game made none.
    bool launch(Application& app) override;
    // Frames in real time until the window is closed or the director has ended. Returns the exit code.
    int run(Application& app) override;
    // One frame of `dt` seconds: pending window events, the director's frame, presentation. In
    // off-screen mode the virtual clock moves by `dt` first. In the background only the events are
    // handled: nothing is drawn.
    void frame(double dt);
    void frame() override { frame(kFrameSeconds); }
    // Handles the window events waiting in SDL's queue (frame() calls it).
    void pumpEvents();
    void handleEvent(const SDL_Event& event);
    bool quitRequested() const { return quit_; }
    // Asks the frame loop to end after this frame, as closing the window does.
    void requestQuit() { quit_ = true; }
    // Record and replay (nullptr: none). The seam must outlive its use.
    void setInputSeam(SdlInputSeam* seam) { seam_ = seam; }
    // Hands one input to the game as if the window had delivered it.
    void inject(const SdlInput& input);

    // True when web views are real pages, not panels.
    bool hasWebPages() const { return webPages_ != nullptr; }
    // GTK and WebKit start with the first web view made, when real pages are wanted; this starts
    // them now. True when pages are real.
    bool openWebPages();
    // Real pages alive in this process, whichever window made them.
    static int webPagesAlive();
    // Waits (no frames) until the pages have something for the game or are idle; see
    // SdlWebPages::waitForPages. True at once with panels.
    bool waitForWebPages(double timeoutSeconds);
    // Frames until every page is loaded, painted and shown and its events delivered; false on timeout.
    bool settleWebPages(double timeoutSeconds);
    bool inBackground() const { return background_; }
    // Frames drawn since the window opened.
    uint64_t framesDrawn() const { return framesDrawn_; }

    // What the frame texture shows now, as a new RGBA32 surface (caller frees), or nullptr.
    SDL_Surface* captureFrame();
    bool writeScreenshot(const std::string& pngPath);

    SDL_Window* window() const { return window_; }
    // What puts the frame on the window (nullptr off-screen), and whether SDL's software renderer draws it.
    const SdlPresenter* presenter() const { return presenter_.get(); }
    bool softwareWindow() const { return softwareWindow_; }
    SdlRenderer& renderer() override { return *drawer_; }
    Size frameSize() const override { return options_.frame; }
    // Window coordinates to frame pixels (the frame is letterboxed into the window).
    Vec2 windowToFrame(int x, int y) const;
    Vec2 frameToWindow(Vec2 framePixel) const;

  private:
    void createWindow();
    void setWindowIcon();
    void present();
    Affine worldToFrame() const;
    void installWebViews();
    // The mouse goes to the page under it (true) or is the game's finger.
    bool mouseToPage(const SDL_Event& event);
    void mouseToGame(const SDL_Event& event);
    void wheelToGame(const SDL_MouseWheelEvent& wheel);
    // The wheel's `dy` design units (as a drag moves the content) at a frame pixel, to the game.
    void scroll(Vec2 framePixel, float dy);
    void toggleFullscreen();
    void touchBegan(Vec2 framePixel);
    void touchMoved(Vec2 framePixel);
    void touchEnded(bool cancelled);
    void key(KeyCode code, bool pressed);
    void showKeyboard(bool show);
    // Text typing and its editing keys while a text field is attached; true when taken.
    bool typeInto(const SDL_Event& event);
    void enterBackground();
    void enterForeground();
    bool onVirtualClock() const { return options_.offscreen || options_.fixedStep; }
    void report(const SdlInput& input) {
        if (seam_) seam_->received(input);
    }
    bool windowVisible() const;
    // Sleeps until an event comes (or the timeout passes) and handles what came.
    void waitInBackground();
    // Long enough to cost nothing, short enough to notice an end asked for meanwhile.
    static constexpr Uint32 kBackgroundWaitMs = 500;

    SdlBackendOptions options_;
    std::string error_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* target_ = nullptr;
    std::unique_ptr<SdlRenderer> drawer_;
    std::unique_ptr<SdlPresenter> presenter_;  // a window only
    bool softwareWindow_ = false;
    std::shared_ptr<SdlOverlays> overlays_ = std::make_shared<SdlOverlays>();  // web views and movies
    std::shared_ptr<SdlWebPages> webPages_;                                    // null: panels
    bool webPagesWanted_ = false;   // real pages asked for and not tried yet
    SDL_Rect shownAt_{0, 0, 0, 0};  // where the frame was last drawn in the window's output pixels
    RefPtr<Touch> finger_;          // the mouse held down as the game's finger
    Application* app_ = nullptr;
    SdlInputSeam* seam_ = nullptr;
    bool quit_ = false;
    bool background_ = false;
    bool audioOpen_ = false;
    uint64_t framesDrawn_ = 0;
};

}  // namespace vl
