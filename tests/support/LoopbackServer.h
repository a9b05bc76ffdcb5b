#pragma once
// A real HTTP server for tests, in the test's own process: it listens on 127.0.0.1 at a free port
// from construction to destruction and serves the files of a folder. A few paths can be given a
// fixed answer or made to hang, for the failures a download must survive.
#include <memory>
#include <string>

namespace vltest {

class LoopbackServer {
  public:
    // `folder` is served at "/" ("" serves no files: every unanswered path is a 404).
    explicit LoopbackServer(const std::string& folder = "");
    // Releases the hanging requests, then stops and joins the server.
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const;
    // "http://127.0.0.1:<port>" followed by `path` ("/velinora/index_table.json").
    std::string url(const std::string& path) const;

    // GETs of `path` get `status` and `body`, whatever the folder holds.
    void respond(const std::string& path, int status, const std::string& body);
    // GETs of `path` get no answer until the server is destroyed.
    void stall(const std::string& path);
    // How many requests for `path` reached the server.
    int hits(const std::string& path) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vltest
