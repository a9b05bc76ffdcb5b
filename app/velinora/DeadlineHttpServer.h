#pragma once
// An HTTP server that a slow client cannot hold: each connection has a bounded time to send its
// whole request (not just each byte), after which it is closed unanswered, and enough workers read
// requests side by side that a few dozen such clients leave a normal request answered at once.
// One request per connection.
#include <httplib.h>

#include <chrono>

namespace desktop {

class DeadlineHttpServer : public httplib::Server {
  public:
    // A loopback request arrives at once; a connection a web client opens ahead of a click and
    // never uses costs a worker this long (and stop() at most this long).
    static constexpr std::chrono::milliseconds kRequestReadTime{1000};
    static constexpr std::chrono::milliseconds kWriteWaitTime{5000};
    static constexpr size_t kWorkers = 64;

    explicit DeadlineHttpServer(std::chrono::milliseconds requestReadTime = kRequestReadTime);

  private:
    bool process_and_close_socket(socket_t sock) override;

    std::chrono::milliseconds requestReadTime_;
};

}  // namespace desktop
