/*
 * Changes nodes over time: ActionManager steps its entries once per update, and interval actions
 * turn elapsed time into a fraction from 0 to 1 that sets a property. Sequence, Spawn and
 * RepeatForever are actions that start, step and stop others. startWithTarget must come before
 * step, since it captures the values that update works from. A step may stop its own action or
 * remove the node, so containers check target_ again after running inner actions. For the same
 * reason the manager only marks entries as removed during an update and erases them when the
 * outermost update ends.
 */
#include "engine/core/Action.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"

namespace vl {

// Resets the clock as well, so a finished action can be started again, as RepeatForever does.
void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    firstTick_ = true;
}

// The first tick counts no time, so the action begins exactly at its start value. With a duration
// of 0.5 and steps of 0.25, t runs 0, 0.5, 1.
void ActionInterval::step(float dt) {
    if (firstTick_) {
        firstTick_ = false;
        elapsed_ = 0;
    } else {
        elapsed_ += dt;
    }
    // A finished action gets exactly 1, so it lands on its end value without overshoot, and a zero
    // duration is never divided by.
    float t = isDone() ? 1.0f : std::max(0.0f, elapsed_ / duration_);
    update(t);
}

// A zero-length action is done only after its first tick, so it still gets one update.
bool ActionInterval::isDone() const {
    // Frame steps of 1/60 s in float fall just short of whole durations; absorb that.
    if (duration_ <= 0) return !firstTick_;
    // With a duration of 1, an elapsed time of 0.999995 already counts as done.
    return elapsed_ + 1e-5f >= duration_;
}

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float) {
    // Set before execute, which may free this action.
    done_ = true;
    execute();
}

ScaleTo* ScaleTo::create(float duration, float sx, float sy) {
    return make<ScaleTo>(duration, sx, sy);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!target_) return;
    target_->setScaleX(startX_ + (endX_ - startX_) * t);
    target_->setScaleY(startY_ + (endY_ - startY_) * t);
}

ScaleBy* ScaleBy::create(float duration, float sx, float sy) {
    return make<ScaleBy>(duration, sx, sy);
}

// The end follows from the scale at this moment, so it must be computed after the base call has
// read it: 2 scaled by 1.5 ends at 3. ScaleTo's update does the rest.
void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    endX_ = startX_ * byX_;
    endY_ = startY_ * byY_;
}

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return make<FadeTo>(duration, opacity);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    // Rounds to nearest, not down: fading from 255 to 0 gives 127.5 at t = 0.5, stored as 128.
    if (target_) target_->setOpacity(static_cast<uint8_t>(std::lround(from_ + (to_ - from_) * t)));
}

FadeIn* FadeIn::create(float duration) {
    return make<FadeIn>(duration);
}

FadeOut* FadeOut::create(float duration) {
    return make<FadeOut>(duration);
}

MoveBy* MoveBy::create(float duration, Vec2 delta) {
    return make<MoveBy>(duration, delta);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}

// With a start of 0 and a delta of 10, t = 0.5 puts the node at 5. If something else then moves it
// to 8, the start shifts by 3 and t = 1 ends at 13.
void MoveBy::update(float t) {
    if (!target_) return;
    // Moves relative to where the node is now, so another action moving it at the same time adds up.
    Vec2 current = target_->getPosition();
    Vec2 offset = current - previous_;
    start_ = start_ + offset;
    Vec2 next = start_ + delta_ * t;
    target_->setPosition(next);
    previous_ = next;
}

MoveTo* MoveTo::create(float duration, Vec2 position) {
    return make<MoveTo>(duration, position);
}

// Turns the end point into a delta for MoveBy's update, so outside moves during the action shift
// the end point as well.
void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    delta_ = end_ - target->getPosition();
}

RotateBy* RotateBy::create(float duration, float degrees) {
    return make<RotateBy>(duration, degrees);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}

// Always computed from the starting angle, so unlike MoveBy it overwrites rotation applied by
// others meanwhile.
void RotateBy::update(float t) {
    if (target_) target_->setRotation(start_ + by_ * t);
}

DelayTime* DelayTime::create(float duration) {
    return make<DelayTime>(duration);
}

CallFunc* CallFunc::create(std::function<void()> fn) {
    return make<CallFunc>(std::move(fn));
}

void CallFunc::execute() {
    auto fn = fn_;  // the call may stop and free this action
    if (fn) fn();
}

Show* Show::create() {
    return make<Show>();
}
void Show::execute() {
    if (target_) target_->setVisible(true);
}
Hide* Hide::create() {
    return make<Hide>();
}
void Hide::execute() {
    if (target_) target_->setVisible(false);
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    return make<RemoveSelf>(cleanup);
}

void RemoveSelf::execute() {
    if (target_) target_->removeFromParentAndCleanup(cleanup_);
}

// Null entries are skipped, and the total duration is the sum of the rest.
Sequence::Sequence(const std::vector<FiniteTimeAction*>& actions) : ActionInterval(0) {
    for (auto* a : actions) {
        if (!a) continue;
        actions_.emplace_back(a);
        duration_ += a->getDuration();
    }
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return make<Sequence>(actions);
}

// Starts no inner action yet. Each one starts in step when its turn comes, so it captures the node
// as the previous one left it.
void Sequence::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    index_ = 0;
    currentStarted_ = false;
}

void Sequence::step(float dt) {
    // Each frame's time goes to the current action; a finished one hands over within the same frame
    // only to instant actions and to the first step of the next interval (which starts at t = 0).
    while (target_ && index_ < actions_.size()) {
        FiniteTimeAction* current = actions_[index_].get();
        if (!currentStarted_) {
            current->startWithTarget(target_);
            currentStarted_ = true;
            // This runs an instant action, or uses up an interval's first tick, which counts no
            // time.
            current->step(0);
        } else {
            current->step(dt);
        }
        if (!target_) return;  // stopped from inside (a RemoveSelf with cleanup)
        if (!current->isDone()) return;
        ++index_;
        currentStarted_ = false;
        // Time left over is not handed on: a 0.5 interval stepped by 0.3 ends at 0.6, and the next
        // action still begins at 0.
        dt = 0;
    }
}

void Sequence::stop() {
    // Only the action in progress is stopped. The index check matters once the last one has
    // finished, when index_ is past the end.
    if (index_ < actions_.size() && currentStarted_) actions_[index_]->stop();
    Action::stop();
}

Spawn::Spawn(const std::vector<FiniteTimeAction*>& actions) : ActionInterval(0) {
    for (auto* a : actions) {
        if (!a) continue;
        actions_.emplace_back(a);
        // Inner actions run side by side, so the longest sets the duration.
        duration_ = std::max(duration_, a->getDuration());
    }
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    return make<Spawn>(actions);
}

void Spawn::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    for (auto& a : actions_) a->startWithTarget(target);
}

// Finished actions are skipped, or an instant one would run again each frame. target_ is tested
// each time round because the previous step may have stopped the whole group.
void Spawn::step(float dt) {
    for (auto& a : actions_) {
        if (!target_) return;
        if (!a->isDone()) a->step(dt);
    }
}

bool Spawn::isDone() const {
    return std::all_of(actions_.begin(), actions_.end(), [](const auto& a) { return a->isDone(); });
}

void Spawn::stop() {
    for (auto& a : actions_) a->stop();
    Action::stop();
}

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
    return make<RepeatForever>(action);
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

// Restarting captures the node's current values, so a repeated MoveBy carries on from where the
// last cycle ended.
void RepeatForever::step(float dt) {
    inner_->step(dt);
    if (target_ && inner_->isDone()) {
        // The restarted cycle begins now; its first tick (which counts no time) must not cost a frame.
        inner_->startWithTarget(target_);
        inner_->step(0);
    }
}

void RepeatForever::stop() {
    inner_->stop();
    Action::stop();
}

// The entry is added before the action starts, and it holds a reference that keeps the action
// alive.
void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    entries_.push_back(Entry{RefPtr<Action>(action), target, paused});
    action->startWithTarget(target);
}

// Entries are marked before stop is called, so a nested removal passes over them. During an update
// they stay in place, because the loop there works by index.
void ActionManager::removeAllActionsFromTarget(Node* target) {
    for (auto& e : entries_) {
        if (e.target == target && !e.removed) {
            e.removed = true;
            e.action->stop();
        }
    }
    if (!updating_) compact();
}

void ActionManager::removeAction(Action* action) {
    for (auto& e : entries_) {
        if (e.action.get() == action && !e.removed) {
            e.removed = true;
            e.action->stop();
        }
    }
    if (!updating_) compact();
}

// Removes only the first match; others with the same tag keep running.
void ActionManager::removeActionByTag(int tag, Node* target) {
    for (auto& e : entries_) {
        if (e.target == target && e.action->getTag() == tag && !e.removed) {
            e.removed = true;
            e.action->stop();
            break;
        }
    }
    if (!updating_) compact();
}

// Paused actions count as running. Removed ones waiting to be erased do not.
size_t ActionManager::getNumberOfRunningActionsInTarget(Node* target) const {
    return std::count_if(entries_.begin(), entries_.end(),
                         [&](const Entry& e) { return e.target == target && !e.removed; });
}

// Affects only entries that exist now. An action added later follows the flag given to addAction.
void ActionManager::pauseTarget(Node* target) {
    for (auto& e : entries_)
        if (e.target == target) e.paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    for (auto& e : entries_)
        if (e.target == target) e.paused = false;
}

void ActionManager::update(float dt) {
    // A nested update must not compact, as that would move entries under the outer loop.
    bool outer = !updating_;
    updating_ = true;
    // Index loop: actions started during the update are appended and begin with the next frame.
    size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        if (entries_[i].removed || entries_[i].paused) continue;
        // A reference held here keeps the action alive if its own step removes it.
        RefPtr<Action> action = entries_[i].action;
        RefPtr<Node> keepAlive(entries_[i].target);  // a step may remove the node from its parent
        action->step(dt);
        // The entry is looked up again by index because a step can add actions and reallocate the
        // vector. The removed check avoids a second stop.
        if (!entries_[i].removed && action->isDone()) {
            entries_[i].removed = true;
            action->stop();
        }
    }
    if (outer) {
        updating_ = false;
        compact();
    }
}

void ActionManager::compact() {
    // remove_if keeps the remaining entries in order, so actions go on stepping in the order they
    // were added.
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.removed; }),
                   entries_.end());
}

}  // namespace vl
