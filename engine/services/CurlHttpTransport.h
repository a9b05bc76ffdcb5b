#pragma once
// The real transport: libcurl's multi interface on one worker thread owned by the transport, so
// requests sent in the same frame run side by side and no call ever blocks the main thread.
//
// Defaults: TLS peer and host verification on; a 10 s connect timeout, so a dead network fails
// while the splash is still waiting; a 30 s total timeout, which a small JSON document on a slow
// mobile link fits in; at most 5 redirects; http and https only, and a request made over https is
// never redirected to plain http (the game's documents must not be swapped on the way); bodies
// above 16 MiB are refused.
// Destroying the transport aborts running transfers and joins the worker at once.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "engine/services/HttpClient.h"

namespace vl {

struct CurlOptions {
    long connectTimeoutMs = 10000;
    long totalTimeoutMs = 30000;
    long maxRedirects = 5;
    size_t maxBodyBytes = 16u << 20;
    // A certificate file to trust instead of the system's authorities (tests); "" for the system's.
    std::string caFile;
};

class CurlHttpTransport : public HttpTransport {
  public:
    explicit CurlHttpTransport(CurlOptions options = {});
    ~CurlHttpTransport() override;

    void send(const HttpRequest& request, Done done) override;

  private:
    struct Pending {
        HttpRequest request;
        Done done;
    };
    void run();

    CurlOptions options_;
    void* multi_;  // CURLM*, kept out of this header
    std::mutex mutex_;
    std::deque<Pending> queue_;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace vl
