/*
 * Runs an httplib TLS server on its own thread and answers GETs from a table that tests can change
 * while it runs. Construction makes a key and certificate in a new temporary folder, binds a free
 * port and starts the thread last; a failed step leaves a reason in `why` and no thread. Handlers
 * and the test share `answers`, so `mutex` guards it.
 */
#include "tests/support/TlsLoopbackServer.h"

#include <httplib.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

namespace vltest {

struct TlsLoopbackServer::Impl {
    struct Answer {
        int status = 200;
        std::string body;
        std::string location;
    };
    std::string dir;
    std::string why;
    std::unique_ptr<httplib::SSLServer> server;
    std::thread thread;
    int port = -1;
    std::mutex mutex;
    std::map<std::string, Answer> answers;

    bool makeCertificate() {
        // mkdtemp overwrites the X's in place, so this must be a writable array.
        char pattern[] = "/tmp/velinora_tls_XXXXXX";
        if (!mkdtemp(pattern)) return false;
        dir = pattern;
        // -nodes leaves the key unencrypted, so no passphrase is needed; the IP subjectAltName
        // lets clients that check the host accept 127.0.0.1.
        std::string command =
            "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 "
            "-addext subjectAltName=IP:127.0.0.1 -keyout " +
            dir + "/key.pem -out " + dir + "/cert.pem >/dev/null 2>&1";
        return std::system(command.c_str()) == 0;
    }
};

TlsLoopbackServer::TlsLoopbackServer() : impl_(std::make_unique<Impl>()) {
    Impl& impl = *impl_;
    if (!impl.makeCertificate()) {
        impl.why = "cannot make a certificate with the openssl tool";
        return;
    }
    impl.server = std::make_unique<httplib::SSLServer>((impl.dir + "/cert.pem").c_str(),
                                                       (impl.dir + "/key.pem").c_str());
    impl.server->set_keep_alive_max_count(1);
    impl.server->Get(".*", [&impl](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard<std::mutex> lock(impl.mutex);
        auto it = impl.answers.find(request.path);
        if (it == impl.answers.end()) {
            response.status = 404;
            return;
        }
        response.status = it->second.status;
        if (!it->second.location.empty()) response.set_header("Location", it->second.location);
        response.set_content(it->second.body, "application/json");
    });
    // Binding before the thread starts means url() has its port once the constructor returns.
    impl.port = impl.server->bind_to_any_port("127.0.0.1");
    if (impl.port <= 0) {
        impl.why = "cannot bind 127.0.0.1";
        return;
    }
    impl.thread = std::thread([&impl] { impl.server->listen_after_bind(); });
}

TlsLoopbackServer::~TlsLoopbackServer() {
    // After a failed construction there is no thread, and `server` may be null.
    if (impl_->thread.joinable()) {
        impl_->server->stop();
        impl_->thread.join();
    }
    // With an error code, remove_all reports a failed deletion without throwing from the
    // destructor.
    std::error_code ec;
    if (!impl_->dir.empty()) std::filesystem::remove_all(impl_->dir, ec);
}

bool TlsLoopbackServer::ready() const {
    return impl_->thread.joinable();
}

const std::string& TlsLoopbackServer::why() const {
    return impl_->why;
}

std::string TlsLoopbackServer::caFile() const {
    return impl_->dir + "/cert.pem";
}

std::string TlsLoopbackServer::url(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(impl_->port) + path;
}

void TlsLoopbackServer::respond(const std::string& path, int status, const std::string& body) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // Replaces any earlier answer for `path`; the empty location means no Location header is sent.
    impl_->answers[path] = {status, body, ""};
}

void TlsLoopbackServer::redirect(const std::string& path, const std::string& location) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->answers[path] = {302, "", location};
}

}  // namespace vltest
