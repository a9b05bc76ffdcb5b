#pragma once
// The embedded default server: serves a folder over HTTP on a loopback port the system picks, on
// its own thread, for as long as the object lives. The game uses it as its server base when none
// is configured, so it runs on a machine with no network. It serves regular files only, and only
// those whose real path lies inside the folder (a link that leads out of it is a 404), and gives
// each connection a bounded time to send its request (DeadlineHttpServer).
#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace desktop {

class DeadlineHttpServer;

class EmbeddedServer {
  public:
    EmbeddedServer();
    ~EmbeddedServer();
    EmbeddedServer(const EmbeddedServer&) = delete;
    EmbeddedServer& operator=(const EmbeddedServer&) = delete;

    // Starts serving `folder` at "/" on 127.0.0.1. False (and `error`) when the folder is missing or
    // no port could be bound.
    bool start(const std::string& folder, std::string& error);
    // The time a connection has to send its whole request, for the next start() (tests).
    void setRequestReadTime(std::chrono::milliseconds time) { requestReadTime_ = time; }
    void stop();
    int port() const { return port_; }
    // "http://127.0.0.1:<port>": the scheme and host the game's paths are appended to.
    std::string base() const;

  private:
    std::unique_ptr<DeadlineHttpServer> server_;
    std::thread thread_;
    int port_ = 0;
    std::chrono::milliseconds requestReadTime_;
};

}  // namespace desktop
