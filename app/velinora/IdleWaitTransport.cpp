/*
 * Keeps a locked count of open transfers, raised before a request is passed on and lowered after
 * its callback has run, so that a waiting thread sees zero once the answers have been handed over.
 */
#include "app/velinora/IdleWaitTransport.h"

#include <chrono>

namespace desktop {

IdleWaitTransport::IdleWaitTransport(std::shared_ptr<vl::HttpTransport> inner)
    : inner_(std::move(inner)), count_(std::make_shared<Count>()) {}

void IdleWaitTransport::send(const vl::HttpRequest& request, Done done) {
    {
        // Counted before the inner send, since the answer may arrive on another thread before that
        // call returns.
        std::lock_guard<std::mutex> lock(count_->mutex);
        ++count_->inFlight;
    }
    // The callback shares the count, which therefore outlives this object if an answer comes late.
    std::shared_ptr<Count> count = count_;
    inner_->send(request, [count, done = std::move(done)](vl::HttpResponse response) {
        // The response is handed on (to the main-thread queue) before the transfer counts as done.
        done(std::move(response));
        std::lock_guard<std::mutex> lock(count->mutex);
        --count->inFlight;
        count->idle.notify_all();
    });
}

bool IdleWaitTransport::waitUntilIdle(double maxSeconds) {
    std::unique_lock<std::mutex> lock(count_->mutex);
    return count_->idle.wait_for(lock, std::chrono::duration<double>(maxSeconds),
                                 [this] { return count_->inFlight == 0; });
}

int IdleWaitTransport::inFlight() const {
    std::lock_guard<std::mutex> lock(count_->mutex);
    return count_->inFlight;
}

}  // namespace desktop
