#pragma once
// Per-target timers and per-frame updates. A target is any object address (usually a Node).
// Timers fire the first time after `delay` (or after `interval` when there is no delay) and then
// every `interval`; `repeat` N means N + 1 calls in all, kRepeatForever never stops on its own.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vl {

class Scheduler {
  public:
    using Callback = std::function<void(float dt)>;
    static constexpr unsigned kRepeatForever = 0xfffffffeu;

    void schedule(const Callback& callback, void* target, float interval, unsigned repeat, float delay,
                  bool paused, const std::string& key);
    void schedule(const Callback& callback, void* target, float interval, bool paused,
                  const std::string& key) {
        schedule(callback, target, interval, kRepeatForever, 0.0f, paused, key);
    }
    void unschedule(const std::string& key, void* target);
    bool isScheduled(const std::string& key, void* target) const;

    // One per-frame update per target; lower priority runs first.
    void scheduleUpdate(void* target, int priority, bool paused, const Callback& callback);
    void unscheduleUpdate(void* target);

    void unscheduleAllForTarget(void* target);
    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(void* target) const;

    // Runs timers, then per-frame updates. Entries added during the tick start with the next one.
    void tick(float dt);
    void tickTimers(float dt);
    void tickUpdates(float dt);

  private:
    struct Timer {
        void* target;
        std::string key;
        Callback callback;
        double interval, delay, elapsed = 0;
        unsigned repeat, fired = 0;
        bool paused, removed = false;
    };
    struct Update {
        void* target;
        int priority;
        Callback callback;
        bool paused, removed = false;
    };
    std::vector<std::shared_ptr<Timer>> timers_;
    std::vector<std::shared_ptr<Update>> updates_;
    std::vector<void*> pausedTargets_;
    bool ticking_ = false;

    void fire(Timer& timer, float dt);
    void compact();
};

}  // namespace vl
