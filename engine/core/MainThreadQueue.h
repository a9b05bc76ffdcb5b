#pragma once
// Work posted from any thread and run on the main thread at the start of a later frame
// (HTTP responses, audio and video events). The Director drains it once per frame.
#include <functional>
#include <mutex>
#include <vector>

namespace vl {

class MainThreadQueue {
  public:
    static MainThreadQueue& getInstance();

    // Thread-safe. The task runs during the next drain, never inside post().
    void post(std::function<void()> task);
    // Main thread only. Runs what was posted before this call; tasks posted while draining wait
    // for the next drain, so one frame never runs unbounded work.
    void drain();
    size_t pending() const;

  private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> tasks_;
};

}  // namespace vl
