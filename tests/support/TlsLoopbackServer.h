#pragma once
// An HTTPS server for tests on 127.0.0.1, with a self-signed certificate made for it at start (by
// the openssl tool) that a client can be told to trust. Paths answer with a fixed body or redirect.
#include <memory>
#include <string>

namespace vltest {

class TlsLoopbackServer {
  public:
    TlsLoopbackServer();
    ~TlsLoopbackServer();
    TlsLoopbackServer(const TlsLoopbackServer&) = delete;
    TlsLoopbackServer& operator=(const TlsLoopbackServer&) = delete;

    // False when no certificate could be made or the port not bound; why() says which.
    bool ready() const;
    const std::string& why() const;
    // The certificate, to be trusted as the only authority.
    std::string caFile() const;
    // "https://127.0.0.1:<port>" followed by `path`.
    std::string url(const std::string& path) const;

    void respond(const std::string& path, int status, const std::string& body);
    // GETs of `path` get a 302 to `location`.
    void redirect(const std::string& path, const std::string& location);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vltest
