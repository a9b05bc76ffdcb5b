#include "engine/services/HttpClient.h"

#include "engine/core/MainThreadQueue.h"
#include "engine/services/CurlHttpTransport.h"

namespace vl {

// Touching the queue first makes it outlive the client at exit, so a worker still finishing while
// the client shuts down never posts to a destroyed queue.
HttpClient::HttpClient() {
    MainThreadQueue::getInstance();
}

HttpClient::~HttpClient() = default;

HttpClient& HttpClient::getInstance() {
    static HttpClient client;
    return client;
}

void HttpClient::get(const std::string& url, HttpCallback callback, const std::string& tag) {
    if (!transport_) transport_ = std::make_shared<CurlHttpTransport>();
    transport_->send({url, tag}, [callback = std::move(callback)](HttpResponse response) {
        MainThreadQueue::getInstance().post([callback, response = std::move(response)] {
            if (callback) callback(response);
        });
    });
}

void HttpClient::setTransport(std::shared_ptr<HttpTransport> transport) {
    transport_ = std::move(transport);
}

}  // namespace vl
