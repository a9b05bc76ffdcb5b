/*
 * Collects tasks from other threads under a mutex and runs them in drain, after the frame pollers.
 * Only the task list is locked; the poller list belongs to the main thread.
 */
#include "engine/core/MainThreadQueue.h"

#include <algorithm>

namespace vl {

MainThreadQueue& MainThreadQueue::getInstance() {
    static MainThreadQueue queue;
    return queue;
}

void MainThreadQueue::post(std::function<void()> task) {
    std::lock_guard<std::mutex> lock(mutex_);
    tasks_.push_back(std::move(task));
}

void MainThreadQueue::drain() {
    // A copy, so a poller may add or remove pollers while it runs.
    std::vector<Poller> pollers = pollers_;
    for (const Poller& poller : pollers) {
        // Checks the live list, so a poller removed by an earlier one in this drain is skipped.
        bool stillRegistered =
            std::any_of(pollers_.begin(), pollers_.end(), [&](const Poller& p) { return p.id == poller.id; });
        if (stillRegistered) (*poller.fn)();
    }
    std::vector<std::function<void()>> batch;
    {
        // The lock covers only the swap: a task that calls post would otherwise block on the mutex
        // its own thread holds.
        std::lock_guard<std::mutex> lock(mutex_);
        batch.swap(tasks_);
    }
    for (auto& task : batch) task();
}

size_t MainThreadQueue::pending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return tasks_.size();
}

int MainThreadQueue::addFramePoller(std::function<void()> poller) {
    int id = nextPollerId_++;
    pollers_.push_back({id, std::make_shared<std::function<void()>>(std::move(poller))});
    return id;
}

void MainThreadQueue::removeFramePoller(int id) {
    pollers_.erase(
        std::remove_if(pollers_.begin(), pollers_.end(), [id](const Poller& p) { return p.id == id; }),
        pollers_.end());
}

}  // namespace vl
