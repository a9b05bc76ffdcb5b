#pragma once
// What a backend supplies so that the engine and the game run on a platform. A backend is one class
// deriving from Backend (headless for tests and tools, sdl for the desktop window, web for the
// browser). Its constructor puts every item below in place through the engine's hooks and its
// destructor takes them back, so the engine's interfaces never name a backend.
//
//   renderer        Director::setRenderer(&renderer()): what the director draws with.
//   view and frame  View::setDesktopFactory: a View of frameSize() pixels (the phone's frame).
//   input           touches (in design units, one finger), the back key (KeyCode::Back) and the
//                   other keys go to Director's EventDispatcher; leaving and coming back go to
//                   Application::enterBackground / enterForeground.
//   audio engine    AudioEngine::setBackend when the platform can play sound.
//   HTTP transport  installDefaults() below.
//   native views    WebView::setImplFactory and VideoPlayer::setImplFactory: pages and movies
//                   over the game's frame (engine/ui/NativeView.h: where they go, when they show).
//   text input      TextField::setKeyboardHandler shows and hides the keyboard; typed text goes to
//                   TextField::getAttached().
//   clock           Clock::useVirtual when time moves only with frames, else the real clock.
//   run loop        frame() and run() below.
//
// Besides the class, each backend has `static void installDefaults()`, which the program calls once
// at start: the audio engine (AudioEngine::setDefault) and the HTTP transport
// (HttpClient::setDefaultTransport) that the game falls back to.
#include "engine/core/Types.h"

namespace vl {

class Application;
class Renderer;

class Backend {
  public:
    // One frame on a virtual clock.
    static constexpr double kFrameSeconds = 1.0 / 60;

    virtual ~Backend() = default;

    virtual Renderer& renderer() = 0;
    // The frame in pixels.
    virtual Size frameSize() const = 0;
    // Calls the application's launch hook; gives the director a view if the game made none.
    virtual bool launch(Application& app) = 0;
    // One frame: pending input first, then the director's frame (timers, actions, drawing).
    virtual void frame() = 0;
    // Launches `app` and runs frames until the director has ended. Returns the exit code.
    virtual int run(Application& app) = 0;
};

}  // namespace vl
