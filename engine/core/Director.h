#pragma once
// Runs the frames and owns the scene stack.
//
// One frame (mainLoop) does, in this order:
//   1. a scene switch asked for since the last frame (run/replace/push/pop) takes effect: the
//      leaving scene gets onExit (and cleanup if it left the stack), the new one onEnter;
//   2. main-thread work posted by other threads (HTTP responses, audio and video events);
//   3. timers, then per-frame updates;
//   4. actions;
//   5. drawing, when a renderer is set;
//   6. the release pool is drained.
// Switching at the start of the next frame lets the handler that asked (a touch, a timer, a
// response) finish against the scene it ran in, and gives everything in the following frame one
// consistent scene. The stack itself changes at once, so getRunningScene() reports the old scene
// until the switch and a pop followed by a push in one handler leaves the expected stack.
#include <memory>
#include <vector>

#include "engine/core/Action.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Ref.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Types.h"
#include "engine/core/View.h"

namespace vl {

class Renderer;
class Scene;

class Director {
  public:
    static Director* getInstance();

    void setView(View* view);
    View* getView() const { return view_.get(); }
    // Alias kept for the name the game's start-up uses.
    View* getOpenGLView() const { return getView(); }
    void setOpenGLView(View* view) { setView(view); }
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    Size getWinSize() const;

    void setDisplayStats(bool on) { displayStats_ = on; }
    bool isDisplayStats() const { return displayStats_; }
    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double getAnimationInterval() const { return animationInterval_; }

    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    void pushScene(Scene* scene);
    void popScene();
    // A screen leaving by itself: pops `self` only while it is the top of the stack, and answers
    // whether it did. A second way out taken in the same frame, or one taken after the screen
    // pushed another one over itself, is refused, so a screen never pops the one below or above
    // it; nothing is remembered, so once on top again it can leave.
    bool popScene(Scene& self);
    // The scene on screen (until a pending switch takes effect).
    Scene* getRunningScene() const { return running_.get(); }
    size_t getSceneStackSize() const { return stack_.size(); }
    Scene* getSceneAt(size_t index) const { return index < stack_.size() ? stack_[index].get() : nullptr; }

    // Orderly end of the run: the application first leaves for the background (once, if it was in
    // the foreground), then the stack is emptied at the next frame and hasEnded() turns true.
    void end();
    bool isEnding() const { return ending_; }
    bool hasEnded() const { return ended_; }

    void startAnimation() { animating_ = true; }
    void stopAnimation() { animating_ = false; }
    bool isAnimating() const { return animating_; }

    // One frame of `dt` seconds. Does nothing while the frame loop is stopped.
    void mainLoop(float dt);
    uint64_t getTotalFrames() const { return frames_; }

    void setRenderer(Renderer* renderer) { renderer_ = renderer; }
    Renderer* getRenderer() const { return renderer_; }

    Scheduler* getScheduler() { return &scheduler_; }
    ActionManager* getActionManager() { return &actionManager_; }
    EventDispatcher* getEventDispatcher() { return &dispatcher_; }

    // Drops every scene and listener and resets the state (tests and process exit).
    void reset();

  private:
    static constexpr int kSwitchesPerFrame = 8;
    bool pushedWhileEntering_ = false;  // the last scene switched to pushed another in its onEnter
    Director() = default;
    RefPtr<View> view_;
    bool displayStats_ = false;
    double animationInterval_ = 1.0 / 60;
    std::vector<RefPtr<Scene>> stack_;
    RefPtr<Scene> running_;
    RefPtr<Scene> next_;
    bool switchPending_ = false;
    bool ending_ = false, ended_ = false;
    bool animating_ = true;
    uint64_t frames_ = 0;
    Renderer* renderer_ = nullptr;
    Scheduler scheduler_;
    ActionManager actionManager_;
    EventDispatcher dispatcher_;

    void requestSwitch(Scene* next);
    void applySceneSwitch();
    void purge();
};

}  // namespace vl
