#pragma once
// A transport for tests: each URL is answered as the test scripted it, on the first frame (the
// first MainThreadQueue drain) whose virtual time (Clock::nowPrecise()) has reached the chosen time.
// The script is read at every drain, so a URL may be scripted after it was requested. A request
// for a URL with no script fails at the next drain. Main thread only.
#include <map>
#include <string>
#include <vector>

#include "engine/services/HttpClient.h"

namespace vl {

class ScriptedHttpTransport : public HttpTransport {
  public:
    ScriptedHttpTransport();
    ~ScriptedHttpTransport() override;

    // Requests for `url` get `status` and `body` at virtual time `at` (or at once when it has passed).
    void respondAt(const std::string& url, double at, long status, const std::string& body);
    // Requests for `url` fail (no response at all) at virtual time `at`.
    void failAt(const std::string& url, double at, const std::string& error = "scripted transfer failure");
    // Requests for `url` are never answered.
    void never(const std::string& url);

    void send(const HttpRequest& request, Done done) override;

    // Every request sent, in order.
    const std::vector<HttpRequest>& requests() const { return requests_; }
    // Requests not answered yet.
    size_t waiting() const { return waiting_.size(); }

  private:
    struct Answer {
        double at = 0;
        bool never = false;
        bool succeeded = false;
        long status = 0;
        std::string body;
        std::string error;
    };
    struct Waiting {
        HttpRequest request;
        Done done;
    };
    void deliverDue();

    std::map<std::string, Answer> script_;
    std::vector<Waiting> waiting_;
    std::vector<HttpRequest> requests_;
    int pollerId_ = 0;
};

}  // namespace vl
