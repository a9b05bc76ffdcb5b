#pragma once
// Work posted from any thread and run on the main thread at the start of a later frame
// (HTTP responses, audio and video events). The Director drains it once per frame.
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace vl {

class MainThreadQueue {
  public:
    static MainThreadQueue& getInstance();

    // Thread-safe. The task runs during the next drain, never inside post().
    void post(std::function<void()> task);
    // Main thread only. Runs the frame pollers, then what was posted before the tasks were taken
    // (including what the pollers posted); tasks posted while draining wait for the next drain, so
    // one frame never runs unbounded work.
    void drain();
    size_t pending() const;

    // Main thread only. A poller runs at the start of every drain, in the order added, until it is
    // removed (removing one from inside a poller is allowed). Used by sources that decide per frame
    // whether something is due, such as the scripted HTTP transport.
    int addFramePoller(std::function<void()> poller);
    void removeFramePoller(int id);

  private:
    struct Poller {
        int id;
        std::shared_ptr<std::function<void()>> fn;
    };

    mutable std::mutex mutex_;
    std::vector<std::function<void()>> tasks_;
    std::vector<Poller> pollers_;
    int nextPollerId_ = 1;
};

}  // namespace vl
