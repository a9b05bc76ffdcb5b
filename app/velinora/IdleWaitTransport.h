#pragma once
// A transport that counts the transfers in flight and lets the off-screen runner wait for them.
// Off-screen, game time runs far faster than the wall clock; waiting before each frame until the
// network is idle makes a transfer take no game time, so a screenshot after N seconds shows what a
// player would see after N seconds on a fast network, every time.
#include <condition_variable>
#include <memory>
#include <mutex>

#include "engine/services/HttpClient.h"

namespace desktop {

class IdleWaitTransport : public vl::HttpTransport {
  public:
    explicit IdleWaitTransport(std::shared_ptr<vl::HttpTransport> inner);

    void send(const vl::HttpRequest& request, Done done) override;
    // Blocks until no transfer is in flight or `maxSeconds` have passed; true when idle.
    bool waitUntilIdle(double maxSeconds);
    int inFlight() const;

  private:
    struct Count {
        mutable std::mutex mutex;
        std::condition_variable idle;
        int inFlight = 0;
    };
    std::shared_ptr<vl::HttpTransport> inner_;
    std::shared_ptr<Count> count_;
};

}  // namespace desktop
