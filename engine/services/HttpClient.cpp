#include "engine/services/HttpClient.h"

#include <atomic>

#include "engine/core/MainThreadQueue.h"

namespace vl {
namespace {

// What the transport carries for one request: its number and nothing the caller made. When the
// transport drops the request without answering, the last copy going away asks the main thread to
// forget the callback, so the callback is destroyed there too.
class Ticket {
  public:
    explicit Ticket(uint64_t id) : id_(id) {}
    ~Ticket() {
        if (answered_.load()) return;
        uint64_t id = id_;
        MainThreadQueue::getInstance().post([id] { HttpClient::getInstance().forget(id); });
    }
    uint64_t id() const { return id_; }
    void markAnswered() { answered_.store(true); }

  private:
    uint64_t id_;
    std::atomic<bool> answered_{false};
};

}  // namespace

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
    if (!transport_ && makeDefault_) transport_ = makeDefault_();
    const uint64_t id = nextId_++;
    callbacks_.emplace(id, std::move(callback));
    if (!transport_) return failAtOnce(id, {url, tag});
    auto ticket = std::make_shared<Ticket>(id);
    transport_->send({url, tag}, [ticket](HttpResponse response) {
        ticket->markAnswered();
        const uint64_t id = ticket->id();
        MainThreadQueue::getInstance().post(
            [id, response = std::move(response)] { HttpClient::getInstance().deliver(id, response); });
    });
}

void HttpClient::failAtOnce(uint64_t id, const HttpRequest& request) {
    HttpResponse response;
    response.url = request.url;
    response.tag = request.tag;
    response.error = "no HTTP transport installed";
    MainThreadQueue::getInstance().post(
        [id, response = std::move(response)] { HttpClient::getInstance().deliver(id, response); });
}

void HttpClient::deliver(uint64_t id, const HttpResponse& response) {
    auto it = callbacks_.find(id);
    if (it == callbacks_.end()) return;
    HttpCallback callback = std::move(it->second);
    callbacks_.erase(it);
    if (callback) callback(response);
}

void HttpClient::forget(uint64_t id) {
    callbacks_.erase(id);
}

void HttpClient::setTransport(std::shared_ptr<HttpTransport> transport) {
    transport_ = std::move(transport);
}

}  // namespace vl
