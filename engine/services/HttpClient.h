#pragma once
// HTTP GET for the game's remote documents. get() returns at once; the callback runs on the main
// thread during a later MainThreadQueue drain (a later frame), never inside get() and never on
// another thread. The callback also stays on the main thread: the client keeps it by request
// number and hands the transport only the request, so what it captures (reference counts that are
// not atomic) is copied, called and destroyed on the main thread alone.
//
// The transfer itself is done by a transport: the program's default (libcurl on one worker thread on
// the desktop), in tests often a ScriptedHttpTransport that answers at chosen virtual times.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace vl {

struct HttpRequest {
    std::string url;
    std::string tag;
};

struct HttpResponse {
    bool succeeded = false;  // the transfer completed (whatever the status code)
    long statusCode = 0;     // the HTTP status; 0 when no response arrived
    std::vector<char> body;
    std::string url;    // as requested
    std::string tag;    // as given to get()
    std::string error;  // why the transfer failed; empty when it succeeded

    // A completed transfer with a 2xx status: the body is the document that was asked for.
    bool ok() const { return succeeded && statusCode >= 200 && statusCode < 300; }
    std::string bodyString() const { return std::string(body.begin(), body.end()); }
};

using HttpCallback = std::function<void(const HttpResponse&)>;

class HttpTransport {
  public:
    using Done = std::function<void(HttpResponse)>;
    virtual ~HttpTransport() = default;
    // Starts the transfer and returns. `done` is called exactly once (on any thread, never inside
    // send()) unless the transport is destroyed first; pending transfers are then dropped.
    virtual void send(const HttpRequest& request, Done done) = 0;
};

class HttpClient {
  public:
    static HttpClient& getInstance();

    // Main thread only. An empty callback still sends the request.
    void get(const std::string& url, HttpCallback callback, const std::string& tag = "");

    using TransportMaker = std::function<std::shared_ptr<HttpTransport>()>;

    // Replaces the transport (transfers already sent stay with the old one, which drops them when it
    // is destroyed). nullptr goes back to the default transport, made on the next get().
    void setTransport(std::shared_ptr<HttpTransport> transport);
    // What the default transport is made with; the program calls it once at start. With none, a
    // request fails (in a later frame, as any failure) saying that no transport is installed.
    void setDefaultTransport(TransportMaker make) { makeDefault_ = std::move(make); }

    // Requests whose callback has not run yet (answered, dropped or still under way).
    size_t pendingCallbacks() const { return callbacks_.size(); }

    ~HttpClient();

    // Main thread only; called through the main-thread queue.
    void deliver(uint64_t id, const HttpResponse& response);
    void forget(uint64_t id);

  private:
    HttpClient();
    void failAtOnce(uint64_t id, const HttpRequest& request);

    std::shared_ptr<HttpTransport> transport_;
    TransportMaker makeDefault_;
    std::unordered_map<uint64_t, HttpCallback> callbacks_;
    uint64_t nextId_ = 1;
};

}  // namespace vl
