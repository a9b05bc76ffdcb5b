#include "engine/core/Director.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Renderer.h"
#include "engine/core/Scene.h"

namespace vl {

Director* Director::getInstance() {
    static Director* director = new Director();  // lives until the process ends
    return director;
}

void Director::setView(View* view) {
    view_ = view;
}

Size Director::getVisibleSize() const {
    return view_ ? view_->getVisibleSize() : Size();
}

Vec2 Director::getVisibleOrigin() const {
    return view_ ? view_->getVisibleOrigin() : Vec2();
}

Size Director::getWinSize() const {
    return view_ ? view_->getDesignResolutionSize() : Size();
}

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    if (!stack_.empty()) {
        logWarning("director", "runWithScene: a scene already runs; replacing it");
        replaceScene(scene);
        return;
    }
    stack_.emplace_back(scene);
    requestSwitch(scene);
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    if (stack_.empty()) {
        runWithScene(scene);
        return;
    }
    // If the replaced scene is on screen, running_ still holds it, so it lives on until the
    // switch.
    stack_.back() = scene;
    requestSwitch(scene);
}

void Director::pushScene(Scene* scene) {
    if (!scene) return;
    stack_.emplace_back(scene);
    requestSwitch(scene);
}

void Director::popScene() {
    if (stack_.empty()) return;
    stack_.pop_back();
    if (stack_.empty()) {
        end();
        return;
    }
    requestSwitch(stack_.back().get());
}

bool Director::popScene(Scene& self) {
    if (stack_.empty() || stack_.back().get() != &self) return false;
    popScene();
    return true;
}

void Director::requestSwitch(Scene* next) {
    // Whether the leaving scene stays below depends on the whole sequence of requests in this
    // frame, so it is decided when the switch is applied.
    next_ = next;
    switchPending_ = true;
}

void Director::applySceneSwitch() {
    switchPending_ = false;
    RefPtr<Scene> leaving = running_;
    RefPtr<Scene> entering = next_;
    next_ = nullptr;
    if (leaving.get() == entering.get()) return;
    bool leavingStillInStack = std::any_of(stack_.begin(), stack_.end(),
                                           [&](const RefPtr<Scene>& s) { return s.get() == leaving.get(); });
    if (leaving) {
        if (leaving->isRunning()) leaving->onExit();
        if (!leavingStillInStack) leaving->cleanup();
    }
    running_ = entering;
    const size_t below = stack_.size();
    if (entering && !entering->isRunning()) entering->onEnter();
    pushedWhileEntering_ = switchPending_ && stack_.size() == below + 1 && below > 0 &&
                           stack_[below - 1].get() == entering.get();
}

// Whatever asks for the end (a back key, a closed window, a Java-side exit), the game is told it
// leaves first, so what it stores on the way out (the leave time, a notification) is never skipped.
void Director::end() {
    if (ending_ || ended_) return;
    if (Application* app = Application::getInstance()) app->enterBackground();
    ending_ = true;
}

void Director::purge() {
    ending_ = false;
    ended_ = true;
    if (running_ && running_->isRunning()) running_->onExit();
    if (running_) running_->cleanup();
    // A running scene that is also on the stack gets cleanup a second time here, so cleanup has to
    // bear repeated calls.
    for (auto& s : stack_) s->cleanup();
    running_ = nullptr;
    next_ = nullptr;
    switchPending_ = false;
    stack_.clear();
    ReleasePool::getInstance().drain();
}

void Director::mainLoop(float dt) {
    if (ending_) {
        purge();
        return;
    }
    if (!animating_ || ended_) return;
    ++frames_;
    // A scene that pushes another as it enters (the main screen opening the prologue) stays under
    // it without being drawn once. Other switches asked for meanwhile wait for the next frame, as
    // one asked for at any other time does. The bound stops scenes that would push for ever.
    if (switchPending_) {
        int switches = 0;
        do applySceneSwitch();
        while (switchPending_ && pushedWhileEntering_ && ++switches < kSwitchesPerFrame);
    }
    MainThreadQueue::getInstance().drain();
    scheduler_.tick(dt);
    actionManager_.update(dt);
    if (renderer_ && running_) running_->visit(*renderer_, Affine::identity());
    ReleasePool::getInstance().drain();
}

void Director::reset() {
    if (running_ && running_->isRunning()) running_->onExit();
    for (auto& s : stack_) s->cleanup();
    if (running_) running_->cleanup();
    stack_.clear();
    running_ = nullptr;
    next_ = nullptr;
    switchPending_ = false;
    // Unlike purge, which leaves ended_ set and the loop idle, this lets frames run again.
    ending_ = ended_ = false;
    animating_ = true;
    frames_ = 0;
    ReleasePool::getInstance().drain();
    dispatcher_.removeAllEventListeners();
    scheduler_ = Scheduler();
    // A fresh manager drops the old entries without calling stop on their actions.
    actionManager_ = ActionManager();
    view_ = nullptr;
    renderer_ = nullptr;
    displayStats_ = false;
    animationInterval_ = 1.0 / 60;
}

}  // namespace vl
