/*
 * Connects the page to the engine: it installs the browser services, drives the director from
 * animation frames and turns the page's events into touches, keys and text. The constructor must
 * run before launch(), which the frame loop started by run() follows. Each frame computes one
 * world-to-canvas transform, draws the scene through the renderer with it, then places the
 * overlays with the same one. Page events enter through the extern "C" functions at the end, which
 * find the backend through gCurrent and drop the event when there is none. The background flag set
 * by visibility() gates both drawing and pointer input.
 */
#include "engine/backend/web/WebBackend.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>

#include "engine/backend/web/FetchHttpTransport.h"
#include "engine/backend/web/WebAudioEngine.h"
#include "engine/backend/web/WebNativeViews.h"
#include "engine/backend/web/WebRenderer.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Director.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/View.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/HttpClient.h"
#include "engine/ui/TextField.h"

namespace vl {
namespace {

// Not owned: the constructor sets it to the newest backend, and the destructor clears it only if
// it still points to the one being destroyed.
WebBackend* gCurrent = nullptr;

EM_JS(void, vl_start_page, (const char* selector, int width, int height), {
    var canvas = document.querySelector(UTF8ToString(selector));
    canvas.width = width;
    canvas.height = height;
    VL.start(canvas);
    VL.makeLayer();
    VL.listen();
});
EM_JS(void, vl_show_keyboard, (int show, float x, float y, float w, float h),
      { VL.showKeyboard(show, x, y, w, h); });
EM_JS(void, vl_game_ended, (), {
    if (Module.onGameEnded) Module.onGameEnded();
});

// A stall (a debugger, a busy machine) counts as one long frame, not a burst of catch-up.
constexpr double kLongestFrame = 0.25;

// The first call has no earlier timestamp and counts as 1/60 s. After that, stamps of 1000 and
// 1016 ms give 0.016 s, while a gap of 3 s is cut to 0.25 s. Returning EM_FALSE ends the loop, so
// the page is told just before that, once.
EM_BOOL animationFrame(double timeMs, void*) {
    static double last = -1;
    double dt = last < 0 ? 1.0 / 60 : std::min((timeMs - last) / 1000.0, kLongestFrame);
    last = timeMs;
    WebBackend* backend = WebBackend::current();
    if (backend && backend->frame(dt)) return EM_TRUE;
    vl_game_ended();
    return EM_FALSE;
}

}  // namespace

WebBackend* WebBackend::current() {
    return gCurrent;
}

void WebBackend::installDefaults() {
    AudioEngine::setDefault([] { return std::make_unique<WebAudioEngine>(); });
    HttpClient::getInstance().setDefaultTransport([] { return std::make_shared<FetchHttpTransport>(); });
}

Renderer& WebBackend::renderer() {
    return *renderer_;
}

WebBackend::WebBackend(Size framePixels, const std::string& canvasSelector)
    : frame_(framePixels), renderer_(new WebRenderer), overlays_(std::make_shared<WebOverlays>()) {
    gCurrent = this;
    vl_start_page(canvasSelector.c_str(), int(frame_.width), int(frame_.height));
    Director* director = Director::getInstance();
    // The renderer is set after reset(), so that whatever reset() clears cannot take it away
    // again.
    director->reset();
    director->setRenderer(renderer_.get());
    // The factory captures a copy of the size and not `this`, because the destructor does not
    // remove the factory and it may be called after this backend is gone.
    Size frame = frame_;
    View::setDesktopFactory([frame](const std::string& title) {
        auto* view = make<View>(frame);
        view->setTitle(title);
        return view;
    });
    AudioEngine::setBackend(std::make_unique<WebAudioEngine>());
    installWebNativeViews(overlays_);
    // Captures `this`, so the destructor has to take the handler out. Showing without an attached
    // field counts as hiding, since there is no box to put the keyboard at.
    TextField::setKeyboardHandler([this](bool show, ReturnKeyType) {
        TextField* field = TextField::getAttached();
        if (!show || !field) {
            vl_show_keyboard(0, 0, 0, 0, 0);
            return;
        }
        // The field's box is in world units with y up, while the page wants canvas pixels with y
        // down.
        Rect box = worldToCanvas().applyToRect(field->getWorldBoundingBox());
        vl_show_keyboard(1, box.getMinX(), box.getMinY(), box.size.width, box.size.height);
    });
}

// Takes out what points back here before the members are destroyed: the keyboard handler holds
// `this`, and the director holds a plain pointer to the renderer that renderer_ frees after this
// body.
WebBackend::~WebBackend() {
    TextField::setKeyboardHandler(nullptr);
    installWebNativeViews(nullptr);
    AudioEngine::setBackend(nullptr);
    Director::getInstance()->setRenderer(nullptr);
    if (gCurrent == this) gCurrent = nullptr;
}

bool WebBackend::launch(Application& app) {
    // Kept for visibility(), which passes background and foreground on to the application.
    app_ = &app;
    app.initGLContextAttrs();
    bool launched = app.applicationDidFinishLaunching();
    Director* director = Director::getInstance();
    // A game that made its own view while launching keeps it; otherwise the desktop factory set in
    // the constructor makes one of the frame's size.
    if (!director->getView()) director->setView(View::createDesktop("Velinora"));
    return launched;
}

int WebBackend::run(Application& app) {
    if (!launch(app)) logError("web", "the game did not launch");
    emscripten_request_animation_frame_loop(animationFrame, nullptr);
    return 0;
}

void WebBackend::frame() {
    frame(kFrameSeconds);
}

// Maps the design origin and the two unit points to the frame; the differences are the matrix
// columns and the origin is the translation. Without a view it only flips y: in a frame 100 high,
// y = 30 lands on 70.
Affine WebBackend::worldToCanvas() const {
    View* view = Director::getInstance()->getView();
    if (!view) return Affine{1, 0, 0, -1, 0, frame_.height};
    Vec2 origin = view->designToFrame(Vec2(0, 0));
    Vec2 unitX = view->designToFrame(Vec2(1, 0)) - origin;
    Vec2 unitY = view->designToFrame(Vec2(0, 1)) - origin;
    return Affine{unitX.x, unitX.y, unitY.x, unitY.y, origin.x, origin.y};
}

bool WebBackend::frame(double dt) {
    Director* director = Director::getInstance();
    if (director->hasEnded()) return false;
    // A hidden page gets no animation frames; one that slipped through draws nothing either.
    if (background_ && !director->isEnding()) return true;
    ++framesDrawn_;
    // A clock set virtual (the tests move it to play time away) goes with the frames.
    if (Clock::isVirtual()) Clock::advance(dt);
    // Computed once before the scene runs, so the overlays are placed with the same transform the
    // scene was drawn with, even if the game changes its view during mainLoop().
    Affine toCanvas = worldToCanvas();
    renderer_->beginFrame(toCanvas);
    director->mainLoop(float(dt));
    renderer_->endFrame();
    overlays_->endFrame(framesDrawn_, toCanvas, background_);
    // Asked again because the game may have ended within mainLoop(); false stops the animation
    // loop.
    return !director->hasEnded();
}

// Phase 0 is a press, 1 a move and 3 a cancel; other values count as a lift. finger_ is set
// exactly while a touch is down, so moves and lifts without a press do nothing.
void WebBackend::pointer(int phase, Vec2 canvasPixel) {
    Director* director = Director::getInstance();
    View* view = director->getView();
    if (!view || background_) return;
    EventDispatcher* dispatcher = director->getEventDispatcher();
    switch (phase) {
        case 0:
            // A second press while the finger is down is ignored, which keeps a single touch in
            // play.
            if (finger_) return;
            finger_ = make<Touch>(0, view->frameToDesign(canvasPixel));
            dispatcher->dispatchTouchBegan(finger_.get(), director->getRunningScene());
            break;
        case 1: {
            if (!finger_) return;
            Vec2 location = view->frameToDesign(canvasPixel);
            // A report that leaves the finger where it was is not sent on as a move.
            if (location == finger_->getLocation()) return;
            finger_->moveTo(location);
            dispatcher->dispatchTouchMoved(finger_.get());
            break;
        }
        default:
            // The touch takes its last position before it ends, so the listeners see where it was
            // lifted.
            if (finger_) finger_->moveTo(view->frameToDesign(canvasPixel));
            touchEnded(phase == 3);
    }
}

void WebBackend::touchEnded(bool cancelled) {
    // The local reference keeps the touch alive during dispatch, and finger_ is cleared first, so
    // a handler that leads back here finds no touch to end twice.
    RefPtr<Touch> touch = finger_;
    finger_ = nullptr;
    if (!touch) return;
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    if (cancelled)
        dispatcher->dispatchTouchCancelled(touch.get());
    else
        dispatcher->dispatchTouchEnded(touch.get());
}

void WebBackend::backKey() {
    Director* director = Director::getInstance();
    if (background_ || !director->getRunningScene()) return;
    // Press and release go out as a pair. The running scene is read again for the release, since
    // the press may have changed it.
    director->getEventDispatcher()->dispatchKeyPressed(KeyCode::Back, director->getRunningScene());
    director->getEventDispatcher()->dispatchKeyReleased(KeyCode::Back, director->getRunningScene());
}

void WebBackend::visibility(bool hidden) {
    // Repeated reports of the same state are dropped, so the application gets its background and
    // foreground calls in turn.
    if (hidden == background_) return;
    if (hidden) {
        // A finger held while the page goes away never lifts inside it.
        touchEnded(true);
        background_ = true;
        // No frame is drawn while the page is hidden, so the overlays are told here directly;
        // otherwise they would stay as the last frame left them.
        overlays_->endFrame(framesDrawn_, worldToCanvas(), true);
        if (app_) app_->enterBackground();
    } else {
        background_ = false;
        if (app_) app_->enterForeground();
    }
}

void WebBackend::typed(const std::string& text) {
    TextField* field = TextField::getAttached();
    if (!field) return;
    // A lone newline is the return key and closes the input; other text, even with a newline
    // inside, is inserted as it is.
    if (text == "\n")
        field->detachWithIME();
    else
        field->insertText(text);
}

void WebBackend::erased() {
    if (TextField* field = TextField::getAttached()) field->deleteBackward();
}

}  // namespace vl

extern "C" {

EMSCRIPTEN_KEEPALIVE void vl_web_pointer(int phase, float x, float y) {
    if (vl::WebBackend* backend = vl::WebBackend::current()) backend->pointer(phase, vl::Vec2(x, y));
}
EMSCRIPTEN_KEEPALIVE void vl_web_back() {
    if (vl::WebBackend* backend = vl::WebBackend::current()) backend->backKey();
}
EMSCRIPTEN_KEEPALIVE void vl_web_visibility(int hidden) {
    if (vl::WebBackend* backend = vl::WebBackend::current()) backend->visibility(hidden != 0);
}
EMSCRIPTEN_KEEPALIVE void vl_web_typed(const char* text) {
    if (vl::WebBackend* backend = vl::WebBackend::current()) backend->typed(text);
}
EMSCRIPTEN_KEEPALIVE void vl_web_erased() {
    if (vl::WebBackend* backend = vl::WebBackend::current()) backend->erased();
}

}  // extern "C"
