#include "tests/support/LoopbackServer.h"

#include <httplib.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace vltest {

struct LoopbackServer::Impl {
    struct Answer {
        bool stall = false;
        int status = 200;
        std::string body;
    };

    httplib::Server server;
    std::thread thread;
    int port = -1;

    mutable std::mutex mutex;
    std::condition_variable released;
    bool stopping = false;
    std::map<std::string, Answer> answers;
    std::map<std::string, int> hits;

    httplib::Server::HandlerResponse answer(const httplib::Request& request, httplib::Response& response) {
        std::unique_lock<std::mutex> lock(mutex);
        // Counted before the lookup, so files from the folder and unknown paths count too.
        ++hits[request.path];
        auto it = answers.find(request.path);
        if (it == answers.end()) return httplib::Server::HandlerResponse::Unhandled;
        if (it->second.stall) {
            // The wait gives up the mutex, so other requests and hits() can go on while this one
            // hangs. The destructor sets the flag, so the 503 is sent when the server goes down.
            released.wait(lock, [this] { return stopping; });
            response.status = 503;
            return httplib::Server::HandlerResponse::Handled;
        }
        response.status = it->second.status;
        response.set_content(it->second.body, "application/octet-stream");
        return httplib::Server::HandlerResponse::Handled;
    }
};

LoopbackServer::LoopbackServer(const std::string& folder) : impl_(std::make_unique<Impl>()) {
    Impl& impl = *impl_;
    // One request per connection: a connection kept alive by a client would hold up stop() for the
    // keep-alive time-out.
    impl.server.set_keep_alive_max_count(1);
    impl.server.set_pre_routing_handler(
        [&impl](const httplib::Request& request, httplib::Response& response) {
            return impl.answer(request, response);
        });
    if (!folder.empty() && !impl.server.set_mount_point("/", folder)) {
        throw std::runtime_error("LoopbackServer: no folder " + folder);
    }
    // Bound and listening from here on, so a request sent before the thread runs just waits.
    impl.port = impl.server.bind_to_any_port("127.0.0.1");
    if (impl.port <= 0) throw std::runtime_error("LoopbackServer: cannot bind 127.0.0.1");
    impl.thread = std::thread([&impl] { impl.server.listen_after_bind(); });
}

LoopbackServer::~LoopbackServer() {
    {
        // Stalled handlers have to be released before stop() and join(), which would otherwise
        // wait for them. Setting the flag under the mutex keeps a handler from missing the wake-up
        // between its check and its wait.
        std::lock_guard<std::mutex> lock(impl_->mutex);
        impl_->stopping = true;
    }
    impl_->released.notify_all();
    impl_->server.stop();
    impl_->thread.join();
}

int LoopbackServer::port() const {
    return impl_->port;
}

std::string LoopbackServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(impl_->port) + path;
}

void LoopbackServer::respond(const std::string& path, int status, const std::string& body) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->answers[path] = Impl::Answer{false, status, body};
}

void LoopbackServer::stall(const std::string& path) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->answers[path] = Impl::Answer{true, 0, ""};
}

int LoopbackServer::hits(const std::string& path) const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    auto it = impl_->hits.find(path);
    return it == impl_->hits.end() ? 0 : it->second;
}

}  // namespace vltest
