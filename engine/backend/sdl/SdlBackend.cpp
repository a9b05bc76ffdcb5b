/*
 * Runs the engine on SDL, in a desktop window or offscreen. The director and then the overlays
 * draw into a texture of the frame's size that lives as long as the window, and the presenter
 * shows that texture in the window at shownAt_, the rectangle that the coordinate conversions rely
 * on. Each frame handles pending events before the game runs, and going to the background stops
 * the game's frames until the window returns or the director is ending. Setup stops at the first
 * fatal failure with error_ set, so running, drawing and capturing check ok() first. The hooks it
 * installs are global and some point back into this object, so the destructor removes them before
 * it frees what they use.
 */
#include "engine/backend/sdl/SdlBackend.h"

#include <SDL_image.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/backend/sdl/SdlAudioEngine.h"
#include "engine/backend/sdl/SdlPresenter.h"
#include "engine/backend/sdl/SdlRendererChoice.h"
#include "engine/backend/sdl/SdlVideoPlayer.h"
#include "engine/backend/sdl/SdlWebView.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/View.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/CurlHttpTransport.h"
#include "engine/services/HeadlessAudioEngine.h"
#include "engine/services/HttpClient.h"
#include "engine/ui/TextField.h"

namespace vl {

namespace {

// Room left for the window's decorations and the desktop's panels when the frame is scaled to fit.
constexpr float kScreenShare = 0.9f;

// Only ever shrinks, keeping the proportions apart from rounding down. A 720x1280 frame on a
// usable area of 1600x1000 has limits of 2.0 by width and 900 / 1280 = 0.703 by height, so the
// window becomes 506x900. If the usable area cannot be read, the frame size is used as it is.
Size fitToScreen(Size frame) {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return frame;
    float scale =
        std::min({1.0f, usable.w * kScreenShare / frame.width, usable.h * kScreenShare / frame.height});
    return Size(std::floor(frame.width * scale), std::floor(frame.height * scale));
}

// Sets `open` only once the mixer device is open, which tells the destructor whether there is a
// mixer to close. The engine is created last because it needs an open device; on failure no
// backend engine is set and the default one stays in use.
void openAudio(bool& open) {
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) return;
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
        logWarning("sdl", std::string("no audio device, sounds are silent: ") + Mix_GetError());
        return;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    open = true;
    AudioEngine::setBackend(std::make_unique<SdlAudioEngine>());
}

// False when SDL runs on a driver that draws nowhere (no X11 or Wayland display was found).
bool hasDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

}  // namespace

void SdlBackend::installDefaults() {
    AudioEngine::setDefault([] { return std::make_unique<HeadlessAudioEngine>(); });
    HttpClient::getInstance().setDefaultTransport([] { return std::make_shared<CurlHttpTransport>(); });
}

// A failure returns early instead of throwing, so the destructor still runs and has to cope with
// members that were never set. The engine's hooks are taken only after the window and renderer
// exist.
SdlBackend::SdlBackend(const SdlBackendOptions& options) : options_(options) {
    if (options_.offscreen) {
        // A display-less run: keep a driver the caller chose (dummy), else the offscreen one.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // The software renderer draws into the window's plain framebuffer; left to itself SDL would
        // back that framebuffer with a GL texture, loading a GL driver the run never needs.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    // The last argument 0 leaves a value already in the environment alone. This has to come before
    // SDL_Init, where the X11 driver reads it.
    if (!options_.windowClass.empty()) setenv("SDL_VIDEO_X11_WMCLASS", options_.windowClass.c_str(), 0);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error_ = std::string("SDL_Init: ") + SDL_GetError();
        return;
    }
    if (!options_.offscreen && !hasDisplay()) {
        // SDL falls back to a driver that shows nothing: a window no one could see or close.
        error_ = std::string("no display to open the window on (SDL's video driver is ") +
                 SDL_GetCurrentVideoDriver() + ")";
        return;
    }
    // Audio is started apart from video so that a machine without sound still gets its window; the
    // failure is only logged.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) logWarning("sdl", std::string("no audio: ") + SDL_GetError());
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    createWindow();
    if (!renderer_) return;

    Director* director = Director::getInstance();
    director->reset();
    director->setRenderer(drawer_.get());
    Size frame = options_.frame;
    SDL_Window* window = window_;
    // The frame size and window pointer are captured by value. An empty title leaves the window
    // with the title it already has.
    View::setDesktopFactory([frame, window](const std::string& title) {
        auto* view = make<View>(frame);
        view->setTitle(title);
        if (!title.empty()) SDL_SetWindowTitle(window, title.c_str());
        return view;
    });
    // Virtual time starts at the present real time and from then on moves only with frames.
    if (onVirtualClock()) Clock::useVirtual(Clock::nowPrecise());
    openAudio(audioOpen_);
    // SDL starts with text input on; the keyboard (and an IME) only belongs to an attached field.
    SDL_StopTextInput();
    TextField::setKeyboardHandler([this](bool show, ReturnKeyType) { showKeyboard(show); });
    // The factories hold the overlays weakly, so a native view that outlives this backend does not
    // keep them alive.
    std::weak_ptr<SdlOverlays> overlays = overlays_;
    VideoPlayer::setImplFactory(
        [overlays](VideoPlayer* owner) { return std::make_unique<SdlVideoPlayer>(owner, overlays); });
    installWebViews();
}

// Real pages asked for explicitly are tried even offscreen; by default they are tried only with a
// visible window. The choice between page and panel is made each time a web view is created, so
// the page engine is not opened before the first one needs it.
void SdlBackend::installWebViews() {
    using WebPages = SdlBackendOptions::WebPages;
    webPagesWanted_ = options_.webPages == WebPages::Real ||
                      (options_.webPages == WebPages::Default && !options_.offscreen);
    std::weak_ptr<SdlOverlays> overlays = overlays_;
    WebView::setImplFactory([this, overlays](WebView* owner) -> std::unique_ptr<WebViewImpl> {
        if (openWebPages()) return webPages_->makeView(owner, overlays);
        return std::make_unique<SdlWebView>(owner, overlays);
    });
}

bool SdlBackend::openWebPages() {
    if (webPages_ || !webPagesWanted_) return webPages_ != nullptr;
    // Cleared before the attempt, so a failed open is neither retried nor logged again, and later
    // web views go straight to the panel. It also turns off the preload after the first frame.
    webPagesWanted_ = false;  // one try per window
    webPages_ = SdlWebPages::open(options_.openInBrowser);
    if (!webPages_) logWarning("sdl", "no real web pages here: web views show a panel naming the page");
    return webPages_ != nullptr;
}

void SdlBackend::setWindowIcon() {
    if (options_.iconPath.empty()) return;
    SDL_Surface* icon = IMG_Load(options_.iconPath.c_str());
    if (!icon) {
        logWarning("sdl", "no window icon: " + std::string(IMG_GetError()));
        return;
    }
    SDL_SetWindowIcon(window_, icon);
    // SDL keeps its own copy of the icon, so the surface can be freed at once.
    SDL_FreeSurface(icon);
}

// Success is signalled by a non-null renderer_, which the constructor tests; each failure leaves
// it null and fills error_. Offscreen the window has exactly the frame's size, while on a desktop
// it may be smaller and can be resized.
void SdlBackend::createWindow() {
    int fw = int(options_.frame.width), fh = int(options_.frame.height);
    if (fw <= 0 || fh <= 0) {
        error_ = "the frame size must be positive";
        return;
    }
    Size windowSize = options_.offscreen ? options_.frame : fitToScreen(options_.frame);
    Uint32 flags = options_.offscreen ? 0 : SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               int(windowSize.width), int(windowSize.height), flags);
    if (!window_) {
        error_ = std::string("SDL_CreateWindow: ") + SDL_GetError();
        return;
    }
    setWindowIcon();
    if (options_.offscreen) {
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    } else {
        WindowRenderer made = createWindowRenderer(window_);
        renderer_ = made.renderer;
        softwareWindow_ = made.software;
    }
    if (!renderer_) {
        error_ = std::string("SDL_CreateRenderer: ") + SDL_GetError();
        return;
    }
    // SDL reads this hint when a texture is created, so it must be set before the frame texture is
    // made for that texture to scale smoothly.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    target_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, fw, fh);
    if (!target_) {
        error_ = std::string("frame texture: ") + SDL_GetError();
        SDL_DestroyRenderer(renderer_);
        // Nulled so that the constructor sees the failure and the destructor does not destroy the
        // renderer a second time.
        renderer_ = nullptr;
        return;
    }
    // Until something is presented the picture is taken to fill the frame's own size. Offscreen
    // nothing is presented, so this value stays.
    shownAt_ = SDL_Rect{0, 0, fw, fh};
    drawer_ = std::make_unique<SdlRenderer>(renderer_);
    if (!options_.offscreen)
        presenter_ = std::make_unique<SdlPresenter>(window_, renderer_, softwareWindow_, options_.frame);
}

// The order matters: hooks that capture this object go first, and the director is reset while the
// drawer it was given still exists.
SdlBackend::~SdlBackend() {
    TextField::setKeyboardHandler(nullptr);
    finger_ = nullptr;
    Director* director = Director::getInstance();
    director->reset();
    View::setDesktopFactory(nullptr);
    VideoPlayer::setImplFactory(nullptr);
    WebView::setImplFactory(nullptr);
    webPages_.reset();  // before the renderer, which owns the pages' textures
    if (audioOpen_) {
        // The audio engine holds mixer chunks and music, so it is given up before the mixer
        // closes.
        AudioEngine::setBackend(nullptr);
        Mix_CloseAudio();
        Mix_Quit();
    }
    if (onVirtualClock()) Clock::useReal();
    presenter_.reset();
    drawer_.reset();
    // Destroying a renderer also frees its textures, so the frame texture must go before it, and
    // the window that the renderer draws on goes last.
    if (target_) SDL_DestroyTexture(target_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    IMG_Quit();
    SDL_Quit();
}

bool SdlBackend::launch(Application& app) {
    // Kept so that later background and foreground changes can reach the application, which must
    // therefore outlive the event handling.
    app_ = &app;
    app.initGLContextAttrs();
    bool launched = app.applicationDidFinishLaunching();
    Director* director = Director::getInstance();
    if (!director->getView()) director->setView(View::createDesktop(options_.title));
    return launched;
}

int SdlBackend::run(Application& app) {
    if (!ok()) return 1;
    if (!launch(app)) return 1;
    Director* director = Director::getInstance();
    Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    while (!quit_ && !director->hasEnded()) {
        // An ending director still gets frames while in the background; otherwise its orderly end
        // would wait for the window to come back.
        if (background_ && !director->isEnding()) {
            waitInBackground();
            // Restarting the measurement keeps the time spent away out of the next frame's length.
            last = SDL_GetPerformanceCounter();
            continue;
        }
        Uint64 now = SDL_GetPerformanceCounter();
        // A stall (a dragged window, a debugger) counts as one long frame, not a burst of catch-up.
        double dt = options_.fixedStep ? kFrameSeconds : std::min(double(now - last) / frequency, 0.25);
        last = now;
        frame(dt);
        double spent = double(SDL_GetPerformanceCounter() - now) / frequency;
        double wait = director->getAnimationInterval() - spent;
        // Sleeps for what is left of the frame interval, cut to whole milliseconds: with an
        // interval of 1/60 s and 5 ms spent, 11.67 ms remain and the delay is 11. A frame that
        // overran does not wait.
        if (wait > 0) SDL_Delay(Uint32(wait * 1000));
    }
    // Closing the window ends the run the orderly way, which gives the game its departure step.
    if (quit_) director->end();
    return 0;
}

// Builds the transform from where the view puts the origin and the two unit points, which is
// enough as long as that mapping is linear plus an offset. Without a view it only flips the y
// axis: at a frame height of 1280, world y 0 lands on 1280, the bottom row's edge, and world y
// 1280 on 0.
Affine SdlBackend::worldToFrame() const {
    View* view = Director::getInstance()->getView();
    if (!view) return Affine{1, 0, 0, -1, 0, options_.frame.height};
    Vec2 origin = view->designToFrame(Vec2(0, 0));
    Vec2 unitX = view->designToFrame(Vec2(1, 0)) - origin;
    Vec2 unitY = view->designToFrame(Vec2(0, 1)) - origin;
    return Affine{unitX.x, unitX.y, unitY.x, unitY.y, origin.x, origin.y};
}

// Sleeps until an event comes, so a hidden game uses little processor time; the timeout lets the
// run loop look at its end conditions regularly. The wait takes one event off the queue, so that
// one is handled here before the rest are drained.
void SdlBackend::waitInBackground() {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, kBackgroundWaitMs)) handleEvent(event);
    pumpEvents();
}

void SdlBackend::frame(double dt) {
    if (!ok()) return;
    if (onVirtualClock()) Clock::advance(dt);
    // Runs before the events are pumped, so any event it pushes into SDL's queue is handled in
    // this same frame.
    if (seam_) seam_->frameStarted(*this);
    pumpEvents();
    // Away, the window shows its last picture and the game gets no frames, as a phone stops its
    // frame loop; an orderly end asked for meanwhile still runs.
    if (background_ && !Director::getInstance()->isEnding()) return;
    ++framesDrawn_;
    // The frame texture keeps last frame's pixels: the drawer redraws only what changed.
    if (webPages_) webPages_->beginFrame(worldToFrame());
    SDL_SetRenderTarget(renderer_, target_);
    drawer_->beginFrame(worldToFrame());
    Director::getInstance()->mainLoop(float(dt));
    // Drawn after the director so the overlays lie on top of the game, and before endFrame so they
    // belong to the same picture.
    overlays_->drawAll(*drawer_);
    drawer_->endFrame();
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    if (!options_.offscreen) present();
    // The first frame is out: real pages, if wanted, get ready beside the game.
    if (framesDrawn_ == 1 && webPagesWanted_) SdlWebPages::preload();
}

void SdlBackend::present() {
    presenter_->present(target_, drawer_->lastDamage());
    // Read back after each present, since resizing the window moves the picture and touches must
    // be converted with its current place.
    shownAt_ = presenter_->shownAt();
}

// Take a 506x900 window with a 1012x1800 output filled by a 720x1280 frame: the point (253, 450)
// becomes output pixel (506, 900) and then frame pixel (360, 640). Points beside the picture give
// values outside the frame. The max calls prevent a division by zero when the window has no size.
Vec2 SdlBackend::windowToFrame(int x, int y) const {
    int ww = 1, wh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    // Window points to output pixels (they differ on high-density screens), then into the frame.
    float px = x * float(ow) / std::max(ww, 1), py = y * float(oh) / std::max(wh, 1);
    if (shownAt_.w <= 0 || shownAt_.h <= 0) return Vec2(px, py);
    return Vec2((px - shownAt_.x) * options_.frame.width / shownAt_.w,
                (py - shownAt_.y) * options_.frame.height / shownAt_.h);
}

// The reverse of windowToFrame: with the same sizes, frame pixel (360, 640) goes back through
// (506, 900) to window point (253, 450).
Vec2 SdlBackend::frameToWindow(Vec2 framePixel) const {
    int ww = 1, wh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    float px = shownAt_.x + framePixel.x * shownAt_.w / options_.frame.width;
    float py = shownAt_.y + framePixel.y * shownAt_.h / options_.frame.height;
    return Vec2(px * ww / std::max(ow, 1), py * wh / std::max(oh, 1));
}

void SdlBackend::pumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handleEvent(event);
}

int SdlBackend::webPagesAlive() {
    return SdlWebPages::pagesAlive();
}

// With no page engine open there is nothing to wait for, so the answer is true at once.
bool SdlBackend::waitForWebPages(double timeoutSeconds) {
    return !webPages_ || webPages_->waitForPages(timeoutSeconds);
}

// Alternates frames with waits until the pages settle or the time is up. At least one frame runs,
// even with a timeout of zero, and pages that settle in the last frame still count because they
// are checked before the deadline.
bool SdlBackend::settleWebPages(double timeoutSeconds) {
    if (!webPages_) return true;
    Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 deadline = SDL_GetPerformanceCounter() + Uint64(timeoutSeconds * double(frequency));
    for (;;) {
        frame();  // first, so what waits in SDL's queue reaches the pages
        if (webPages_->pagesSettled()) return true;
        Uint64 now = SDL_GetPerformanceCounter();
        // This test also protects the subtraction below: the counters are unsigned, so a deadline
        // already passed would wrap to a huge wait.
        if (now >= deadline) return false;
        webPages_->waitForPages(double(deadline - now) / double(frequency));
    }
}

bool SdlBackend::windowVisible() const {
    Uint32 flags = SDL_GetWindowFlags(window_);
    // A minimized window can still carry the shown flag, so being shown is not enough by itself.
    return (flags & SDL_WINDOW_SHOWN) && !(flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN));
}

void SdlBackend::enterBackground() {
    // A finger held while the window goes away never lifts inside it.
    touchEnded(true);
    // Several window events can report the same departure; the application and the overlays are
    // told only once.
    if (background_) return;
    background_ = true;
    overlays_->setAway(true);
    if (app_) app_->enterBackground();
    report(SdlInput{SdlInput::Kind::Background});
}

// Does nothing unless a departure came first, so the application sees the two calls strictly in
// pairs. The flag is cleared before anyone is told.
void SdlBackend::enterForeground() {
    if (!background_) return;
    background_ = false;
    overlays_->setAway(false);
    if (app_) app_->enterForeground();
    report(SdlInput{SdlInput::Kind::Foreground});
}

// Reads the frame texture, not the window, so the picture has the full frame size however the
// window is scaled. The caller owns the surface and must free it; null means there is no working
// window or the read failed. Call it between frames, because it leaves the window as the render
// target.
SDL_Surface* SdlBackend::captureFrame() {
    if (!ok()) return nullptr;
    int w = int(options_.frame.width), h = int(options_.frame.height);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    SDL_SetRenderTarget(renderer_, target_);
    int read =
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels, surface->pitch);
    SDL_SetRenderTarget(renderer_, nullptr);
    if (read != 0) {
        logError("sdl", std::string("SDL_RenderReadPixels: ") + SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return surface;
}

bool SdlBackend::writeScreenshot(const std::string& pngPath) {
    SDL_Surface* surface = captureFrame();
    if (!surface) return false;
    bool written = IMG_SavePNG(surface, pngPath.c_str()) == 0;
    if (!written) logError("sdl", "cannot write " + pngPath + ": " + IMG_GetError());
    // Freed whether or not the file could be written, since captureFrame handed over ownership.
    SDL_FreeSurface(surface);
    return written;
}

}  // namespace vl
