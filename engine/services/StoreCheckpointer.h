#pragma once
// Copies a store's write-ahead log back into its database file on a thread of its own, with a
// connection of its own, so the copy (and the syncs around it) never hold up the main thread's
// commits. Checkpoints are passive: they take what is committed, never wait for a writer and never
// block one. The main connection runs with automatic checkpoints off and nudges this one.
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace vl {

class StoreCheckpointer {
  public:
    // `fullSync`: sync the log and the file as the main connection does (its synchronous setting).
    StoreCheckpointer(const std::string& path, bool fullSync);
    // Finishes a checkpoint under way, then closes the connection and joins the thread.
    ~StoreCheckpointer();
    StoreCheckpointer(const StoreCheckpointer&) = delete;
    StoreCheckpointer& operator=(const StoreCheckpointer&) = delete;

    // Thread-safe and cheap: asks for a checkpoint soon.
    void nudge();
    // Checkpoints that ran to the end of the log (tests).
    int completed() const;

  private:
    void run();

    std::string path_;
    bool fullSync_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool wanted_ = false;
    bool stopping_ = false;
    int completed_ = 0;
    std::thread worker_;
};

}  // namespace vl
