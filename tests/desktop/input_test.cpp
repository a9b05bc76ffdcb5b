// Window events through SDL's own queue: the mouse is the finger, Escape and Backspace are the back
// key, the window going away and coming back are the application's background and foreground hooks.
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/ui/TextField.h"
#include "tests/desktop/DesktopFixture.h"

namespace desktoptest {
namespace {

using vl::Rect;
using vl::Vec2;

// Keeps the background and foreground hooks in the order they were called, so a test can check
// their number as well as their sequence.
class RecordingApp : public vl::Application {
  public:
    std::vector<std::string> hooks;
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { hooks.push_back("background"); }
    void applicationWillEnterForeground() override { hooks.push_back("foreground"); }
};

// Only queues the event; nothing reacts until a later frame or run takes it from SDL's queue. The
// position is cut to whole pixels, and a motion carries the left button as held, which makes it a
// drag.
void pushMouse(Uint32 type, Vec2 framePixel) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = int(framePixel.x);
        e.motion.y = int(framePixel.y);
        e.motion.state = SDL_BUTTON_LMASK;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = int(framePixel.x);
        e.button.y = int(framePixel.y);
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    }
    SDL_PushEvent(&e);
}

// A held key is imitated by a second press with the repeat flag set, as SDL reports it.
void pushKey(SDL_Keycode sym, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    SDL_PushEvent(&e);
}

void pushWindow(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    SDL_PushEvent(&e);
}

// A button-like listener on a 200x100 node: claims touches that start on it and logs each phase
// with whether the finger is on the node.
class InputTest : public ::testing::Test {
  protected:
    // The order matters: the backend must exist before the app is launched and the scene is built.
    // The closing frame leaves a drawn picture behind, which the minimised window test captures
    // without running a frame of its own.
    void SetUp() override {
        backend_ = offscreenBackend();
        ASSERT_TRUE(backend_->ok()) << backend_->error();
        backend_->launch(app_);
        auto* scene = vl::Scene::create();
        button_ = place<SolidNode>(scene, Rect(220, 500, 200, 100));
        auto* touch = vl::EventListenerTouchOneByOne::create();
        auto on = [this](vl::Touch* t) {
            return button_->getWorldBoundingBox().containsPoint(t->getLocation());
        };
        // Returning false leaves the touch unclaimed and writes nothing to the log, so a press off
        // the button shows up as missing entries.
        touch->onTouchBegan = [this, on](vl::Touch* t, vl::Event*) {
            if (!on(t)) return false;
            log_.push_back("began");
            return true;
        };
        touch->onTouchMoved = [this, on](vl::Touch* t, vl::Event*) {
            log_.push_back(on(t) ? "moved on" : "moved off");
        };
        touch->onTouchEnded = [this, on](vl::Touch* t, vl::Event*) {
            log_.push_back(on(t) ? "ended on" : "ended off");
        };
        touch->onTouchCancelled = [this](vl::Touch*, vl::Event*) { log_.push_back("cancelled"); };
        // Attached to the scene rather than the button, and logs the key code as a number, so the
        // tests compare plain text.
        auto* keys = vl::EventListenerKeyboard::create();
        keys->onKeyPressed = [this](vl::KeyCode code, vl::Event*) {
            log_.push_back("key down " + std::to_string(int(code)));
        };
        keys->onKeyReleased = [this](vl::KeyCode code, vl::Event*) {
            log_.push_back("key up " + std::to_string(int(code)));
        };
        vl::EventDispatcher* events = vl::Director::getInstance()->getEventDispatcher();
        events->addEventListenerWithSceneGraphPriority(touch, button_);
        events->addEventListenerWithSceneGraphPriority(keys, scene);
        vl::Director::getInstance()->runWithScene(scene);
        backend_->frame();
    }
    void TearDown() override { backend_.reset(); }

    // The button covers x 220 to 420 and y 500 to 600 in world units, so (320, 550) is its middle.
    Vec2 onButton() const { return worldToFrame(Vec2(320, 550)); }
    // Same x, but y 800 is 200 units beyond the button's edge at 600.
    Vec2 offButton() const { return worldToFrame(Vec2(320, 800)); }

    RecordingApp app_;
    std::unique_ptr<vl::SdlBackend> backend_;
    vl::Node* button_ = nullptr;
    std::vector<std::string> log_;
};

TEST_F(InputTest, MousePressDragReleaseIsOneFingerOnTheDispatcher) {
    pushMouse(SDL_MOUSEBUTTONDOWN, onButton());
    pushMouse(SDL_MOUSEMOTION, onButton() + Vec2(20, 0));
    pushMouse(SDL_MOUSEBUTTONUP, onButton() + Vec2(20, 0));
    // Pressed off the button: nobody claims it, so its drag and release reach no one.
    pushMouse(SDL_MOUSEBUTTONDOWN, offButton());
    pushMouse(SDL_MOUSEMOTION, onButton());
    pushMouse(SDL_MOUSEBUTTONUP, onButton());
    // Slid off before release: the button learns where the finger lifted.
    pushMouse(SDL_MOUSEBUTTONDOWN, onButton());
    pushMouse(SDL_MOUSEMOTION, offButton());
    pushMouse(SDL_MOUSEBUTTONUP, offButton());
    // One frame handles all nine queued events in the order they were pushed, so no drag or
    // release is lost between frames.
    backend_->frame();
    EXPECT_EQ(log_,
              (std::vector<std::string>{"began", "moved on", "ended on", "began", "moved off", "ended off"}));
}

TEST_F(InputTest, EscapeAndBackspaceAreTheBackKeyWithoutRepeats) {
    pushKey(SDLK_ESCAPE, true);
    pushKey(SDLK_ESCAPE, true, /*repeat=*/true);
    pushKey(SDLK_ESCAPE, false);
    pushKey(SDLK_BACKSPACE, true);
    pushKey(SDLK_BACKSPACE, false);
    pushKey(SDLK_a, true);
    backend_->frame();
    // Both keys arrive as code 6. The repeated Escape press and the letter leave no entry, so five
    // key events for the two keys give four lines.
    EXPECT_EQ(log_, (std::vector<std::string>{"key down 6", "key up 6", "key down 6", "key up 6"}));
}

// SDL's text event holds a fixed buffer and SDL_strlcpy cuts what does not fit, so the strings
// pushed here have to stay short.
void pushText(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, utf8, sizeof(e.text.text));
    SDL_PushEvent(&e);
}

TEST_F(InputTest, AnAttachedTextFieldTakesTypingAndBackspaceButEscapeStillGoesBack) {
    auto* field = vl::TextField::create("code", "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf", 30);
    vl::Director::getInstance()->getRunningScene()->addChild(field);
    pushText("ab");  // not attached: typing goes nowhere
    // Uses up the first text while the field is still detached. Without this frame it would wait
    // in the queue and reach the field after it is attached.
    backend_->frame();
    ASSERT_TRUE(field->attachWithIME());
    EXPECT_TRUE(SDL_IsTextInputActive());
    pushText("ギフト");
    pushKey(SDLK_BACKSPACE, true);
    pushKey(SDLK_BACKSPACE, false);
    pushKey(SDLK_ESCAPE, true);
    pushKey(SDLK_ESCAPE, false);
    backend_->frame();
    // Backspace removes one whole character, three bytes in UTF-8: nine bytes were typed and six
    // remain. The log below holds Escape alone, so the field kept Backspace from the key listener.
    EXPECT_EQ(field->getString(), "ギフ");
    EXPECT_EQ(log_, (std::vector<std::string>{"key down 6", "key up 6"}));
    field->detachWithIME();
    EXPECT_FALSE(SDL_IsTextInputActive());
}

// Minimised and hidden both arrive for one departure and must give a single background hook. The
// finger is cancelled on leaving, so the release that follows finds no touch to end and adds
// nothing to the log.
TEST_F(InputTest, LeavingTheWindowIsBackgroundOnceAndCancelsAHeldFinger) {
    pushMouse(SDL_MOUSEBUTTONDOWN, onButton());
    pushWindow(SDL_WINDOWEVENT_MINIMIZED);
    pushWindow(SDL_WINDOWEVENT_HIDDEN);
    pushMouse(SDL_MOUSEBUTTONUP, onButton());
    pushWindow(SDL_WINDOWEVENT_RESTORED);
    backend_->frame();
    EXPECT_EQ(log_, (std::vector<std::string>{"began", "cancelled"}));
    EXPECT_EQ(app_.hooks, (std::vector<std::string>{"background", "foreground"}));
}

TEST_F(InputTest, AnotherWindowTakingTheFocusIsNothing) {
    pushMouse(SDL_MOUSEBUTTONDOWN, onButton());
    pushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
    pushMouse(SDL_MOUSEBUTTONUP, onButton());
    pushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
    // Read after the events are queued but before they are handled, so the one frame below must
    // account for the whole difference.
    uint64_t drawn = backend_->framesDrawn();
    backend_->frame();
    EXPECT_EQ(log_, (std::vector<std::string>{"began", "ended on"}));
    EXPECT_TRUE(app_.hooks.empty());
    EXPECT_FALSE(backend_->inBackground());
    EXPECT_EQ(backend_->framesDrawn(), drawn + 1);
}

TEST_F(InputTest, AMinimisedWindowDrawsNothingAndKeepsItsLastPicture) {
    SDL_Surface* before = backend_->captureFrame();
    ASSERT_NE(before, nullptr);
    // Two counters are watched, the pictures drawn and the Director's own frames, since the game
    // could go on running even though nothing is drawn.
    uint64_t drawn = backend_->framesDrawn(), gameFrames = vl::Director::getInstance()->getTotalFrames();
    pushWindow(SDL_WINDOWEVENT_MINIMIZED);
    for (int i = 0; i < 5; ++i) backend_->frame();
    SDL_Surface* away = backend_->captureFrame();
    ASSERT_NE(away, nullptr);
    EXPECT_EQ(backend_->framesDrawn(), drawn);
    EXPECT_EQ(vl::Director::getInstance()->getTotalFrames(), gameFrames);
    Vec2 onIt = worldToFrame(Vec2(320, 550));
    EXPECT_EQ(pixelAt(away, onIt).r, pixelAt(before, onIt).r);
    // The comparison above would also pass if both captures were blank; asking for full red, as
    // white has, rules that out.
    EXPECT_EQ(pixelAt(away, onIt).r, 255) << "the button's white is still in the frame";
    SDL_FreeSurface(before);
    SDL_FreeSurface(away);

    pushWindow(SDL_WINDOWEVENT_RESTORED);
    backend_->frame();
    EXPECT_EQ(backend_->framesDrawn(), drawn + 1);
}

// The real-time loop while minimised: it sleeps in SDL's event wait, draws nothing, and still
// ends when the window is closed.
class MinimisedAtLaunch : public RecordingApp {
  public:
    // The minimise event is queued during launch, so it is waiting before the loop gets to draw.
    // The thread then closes the window after 300 ms; SDL_PushEvent may be called from another
    // thread, and the new event also has to wake the waiting loop.
    bool applicationDidFinishLaunching() override {
        pushWindow(SDL_WINDOWEVENT_MINIMIZED);
        closer_ = SDL_CreateThread(
            [](void*) {
                SDL_Delay(300);
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                SDL_PushEvent(&quit);
                return 0;
            },
            "closer", nullptr);
        return true;
    }
    // Waits for the thread to finish. In the test the app is declared after the backend and so
    // destroyed first, which means the thread has ended before the backend goes.
    ~MinimisedAtLaunch() override {
        if (closer_) SDL_WaitThread(closer_, nullptr);
    }

  private:
    SDL_Thread* closer_ = nullptr;
};

TEST(SdlRunLoop, WhileMinimisedItWaitsForEventsAndDrawsNoFrame) {
    auto backend = offscreenBackend();
    ASSERT_TRUE(backend->ok()) << backend->error();
    MinimisedAtLaunch app;
    EXPECT_EQ(backend->run(app), 0);
    // Zero, not merely few: the window was already minimised before the first frame could be
    // drawn.
    EXPECT_EQ(backend->framesDrawn(), 0u);
    // Closed while away: no second departure.
    EXPECT_EQ(app.hooks, (std::vector<std::string>{"background"}));
}

// Closing the window ends the run through the engine: the game leaves for the background once,
// and not again when it was already there.
TEST_F(InputTest, ClosingTheWindowLeavesForTheBackgroundOnce) {
    // The framework has already called SetUp once, so each round takes that state down and builds
    // a new one; otherwise the second round would start with a Director that is already ending.
    for (bool minimisedFirst : {false, true}) {
        TearDown();
        SetUp();
        if (minimisedFirst) pushWindow(SDL_WINDOWEVENT_MINIMIZED);
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        // A fresh recorder, because app_ was already launched by SetUp; the hooks checked below
        // come from this run alone. The quit event is queued beforehand, so run ends without
        // outside help.
        RecordingApp app;
        EXPECT_EQ(backend_->run(app), 0);
        EXPECT_EQ(app.hooks, (std::vector<std::string>{"background"})) << minimisedFirst;
        EXPECT_TRUE(vl::Director::getInstance()->isEnding()) << minimisedFirst;
    }
}

}  // namespace
}  // namespace desktoptest
