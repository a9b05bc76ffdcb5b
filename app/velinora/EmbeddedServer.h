#pragma once
// The embedded default server: serves a folder over HTTP on a loopback port the system picks, on
// its own thread, for as long as the object lives. The game uses it as its server base when none
// is configured, so it runs on a machine with no network.
#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace desktop {

class EmbeddedServer {
  public:
    EmbeddedServer();
    ~EmbeddedServer();
    EmbeddedServer(const EmbeddedServer&) = delete;
    EmbeddedServer& operator=(const EmbeddedServer&) = delete;

    // Starts serving `folder` at "/" on 127.0.0.1. False (and `error`) when the folder is missing or
    // no port could be bound.
    bool start(const std::string& folder, std::string& error);
    void stop();
    int port() const { return port_; }
    // "http://127.0.0.1:<port>": the scheme and host the game's paths are appended to.
    std::string base() const;

  private:
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
};

}  // namespace desktop
