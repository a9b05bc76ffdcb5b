#pragma once
// HTTP through the browser's fetch: the page's origin, its cache and its limits apply. Answers come
// back on the page's event loop, after send() has returned; a transport destroyed first drops them.
#include <cstdint>
#include <unordered_map>

#include "engine/services/HttpClient.h"

namespace vl {

class FetchHttpTransport : public HttpTransport {
  public:
    FetchHttpTransport();
    ~FetchHttpTransport() override;
    void send(const HttpRequest& request, Done done) override;

    // From the page: the transfer `id` ended.
    static void finished(int id, HttpResponse response);

  private:
    struct Pending {
        FetchHttpTransport* owner;
        HttpRequest request;
        Done done;
    };
    static std::unordered_map<int, Pending>& pending();
};

}  // namespace vl
