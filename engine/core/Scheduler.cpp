/*
 * Runs keyed timers and per-frame updates for targets known only by address. Each tick runs timers
 * first, then updates, both over snapshots, so callbacks may schedule and unschedule freely.
 * Removal only sets a flag, which the loops check before each call; compact erases flagged entries
 * at once or, during a tick, when the outermost pass ends. Pausing is kept per entry and also per
 * target, so that entries added later to a paused target start paused.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>

namespace vl {
namespace {
// Frame steps of 1/60 s do not add up to whole seconds exactly; a timer due within this much of
// its time fires in that frame instead of one frame late.
constexpr double kDueSlack = 1e-6;
}  // namespace

void Scheduler::schedule(const Callback& callback, void* target, float interval, unsigned repeat, float delay,
                         bool paused, const std::string& key) {
    // Removed timers do not count as a match, so a key unscheduled during a tick can be scheduled
    // again at once as a new timer.
    for (auto& t : timers_) {
        if (!t->removed && t->target == target && t->key == key) {
            // Rescheduling an existing key changes its interval, as a reset of the timer.
            t->interval = interval;
            t->repeat = repeat;
            t->delay = delay;
            t->elapsed = 0;
            t->fired = 0;
            return;
        }
    }
    auto timer = std::make_shared<Timer>(
        Timer{target, key, callback, interval, delay, 0, repeat, 0, paused || isTargetPaused(target)});
    timers_.push_back(std::move(timer));
}

void Scheduler::unschedule(const std::string& key, void* target) {
    for (auto& t : timers_)
        if (t->target == target && t->key == key) t->removed = true;
    if (!ticking_) compact();
}

bool Scheduler::isScheduled(const std::string& key, void* target) const {
    return std::any_of(timers_.begin(), timers_.end(),
                       [&](const auto& t) { return !t->removed && t->target == target && t->key == key; });
}

void Scheduler::scheduleUpdate(void* target, int priority, bool paused, const Callback& callback) {
    // A target has at most one live update; a second call keeps the first one's callback and
    // priority.
    for (auto& u : updates_)
        if (!u->removed && u->target == target) return;
    auto update =
        std::make_shared<Update>(Update{target, priority, callback, paused || isTargetPaused(target)});
    // Lower priorities run first, and upper_bound places a new entry behind those of equal
    // priority.
    auto pos = std::upper_bound(updates_.begin(), updates_.end(), priority,
                                [](int p, const auto& u) { return p < u->priority; });
    updates_.insert(pos, std::move(update));
}

void Scheduler::unscheduleUpdate(void* target) {
    for (auto& u : updates_)
        if (u->target == target) u->removed = true;
    if (!ticking_) compact();
}

void Scheduler::unscheduleAllForTarget(void* target) {
    for (auto& t : timers_)
        if (t->target == target) t->removed = true;
    for (auto& u : updates_)
        if (u->target == target) u->removed = true;
    // Forgets the pause too, or a later object at the same address would start out paused.
    pausedTargets_.erase(std::remove(pausedTargets_.begin(), pausedTargets_.end(), target),
                         pausedTargets_.end());
    if (!ticking_) compact();
}

void Scheduler::pauseTarget(void* target) {
    if (!isTargetPaused(target)) pausedTargets_.push_back(target);
    for (auto& t : timers_)
        if (t->target == target) t->paused = true;
    for (auto& u : updates_)
        if (u->target == target) u->paused = true;
}

void Scheduler::resumeTarget(void* target) {
    pausedTargets_.erase(std::remove(pausedTargets_.begin(), pausedTargets_.end(), target),
                         pausedTargets_.end());
    for (auto& t : timers_)
        if (t->target == target) t->paused = false;
    for (auto& u : updates_)
        if (u->target == target) u->paused = false;
}

bool Scheduler::isTargetPaused(void* target) const {
    return std::find(pausedTargets_.begin(), pausedTargets_.end(), target) != pausedTargets_.end();
}

void Scheduler::fire(Timer& timer, float dt) {
    ++timer.fired;
    // Repeat counts the calls after the first: with repeat 2, the third call makes fired 3 > 2 and
    // is the last.
    bool last = timer.repeat != kRepeatForever && timer.fired > timer.repeat;
    // Flagged before the callback runs, so the callback can schedule the same key anew.
    if (last) timer.removed = true;
    Callback callback = timer.callback;  // the callback may unschedule (and so free) its own timer
    // Interval timers are told their nominal interval, even in a catch-up call; those with
    // interval 0 get the frame's step.
    callback(timer.interval > 0 ? static_cast<float>(timer.interval) : dt);
}

void Scheduler::tickTimers(float dt) {
    // A callback may tick again; only the outermost pass clears ticking_ and compacts.
    bool outer = !ticking_;
    ticking_ = true;
    // Snapshot: the list may grow while callbacks run; new timers wait for the next tick.
    std::vector<std::shared_ptr<Timer>> snapshot = timers_;
    for (auto& holder : snapshot) {
        Timer& t = *holder;
        if (t.removed || t.paused) continue;
        t.elapsed += dt;
        if (t.fired == 0) {
            // A positive delay replaces the first interval instead of adding to it: delay 3 and
            // interval 1 fire at 3, 4, 5.
            double firstDue = t.delay > 0 ? t.delay : t.interval;
            if (t.elapsed + kDueSlack < firstDue) continue;
            // The time beyond the due moment is carried over, so the timer does not drift, and it
            // may already cover further calls below. With interval 0.5 and a step of 1.3, the
            // first call leaves 0.8, the loop fires once more and leaves 0.3.
            t.elapsed = t.interval > 0 ? t.elapsed - firstDue : 0;
            fire(t, dt);
        } else if (t.interval <= 0) {
            fire(t, dt);
            t.elapsed = 0;
            continue;
        }
        // Catch up when a long frame covers several intervals, as a real clock would.
        while (!t.removed && !t.paused && t.interval > 0 && t.elapsed + kDueSlack >= t.interval) {
            t.elapsed -= t.interval;
            fire(t, dt);
        }
    }
    if (outer) {
        ticking_ = false;
        compact();
    }
}

void Scheduler::tickUpdates(float dt) {
    bool outer = !ticking_;
    ticking_ = true;
    std::vector<std::shared_ptr<Update>> snapshot = updates_;
    for (auto& holder : snapshot) {
        if (holder->removed || holder->paused) continue;
        Callback callback = holder->callback;
        callback(dt);
    }
    if (outer) {
        ticking_ = false;
        compact();
    }
}

// The updates' snapshot is taken after the timers have run, so an update scheduled by a timer
// callback already runs in this tick unless paused.
void Scheduler::tick(float dt) {
    tickTimers(dt);
    tickUpdates(dt);
}

void Scheduler::compact() {
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const auto& t) { return t->removed; }),
                  timers_.end());
    updates_.erase(std::remove_if(updates_.begin(), updates_.end(), [](const auto& u) { return u->removed; }),
                   updates_.end());
}

}  // namespace vl
