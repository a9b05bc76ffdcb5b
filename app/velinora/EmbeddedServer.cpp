#include "app/velinora/EmbeddedServer.h"

#include <httplib.h>
#include <sys/stat.h>

#include <chrono>

namespace desktop {

EmbeddedServer::EmbeddedServer() = default;

EmbeddedServer::~EmbeddedServer() {
    stop();
}

bool EmbeddedServer::start(const std::string& folder, std::string& error) {
    stop();
    struct stat st;
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        error = "no server folder at " + folder;
        return false;
    }
    server_ = std::make_unique<httplib::Server>();
    // A mount point serves files only below the folder: ".." in a request is refused by the library.
    if (!server_->set_mount_point("/", folder)) {
        error = "cannot serve " + folder;
        server_.reset();
        return false;
    }
    server_->set_file_extension_and_mimetype_mapping("json", "application/json; charset=utf-8");
    server_->set_file_extension_and_mimetype_mapping("html", "text/html; charset=utf-8");
    // One request per connection: the web pages' client keeps connections open, which would hold
    // up stop(), and so the end of the run, for the keep-alive time-out.
    server_->set_keep_alive_max_count(1);
    // A page's client also opens connections ahead of a click, which may never carry a request: a
    // worker waiting on one gives up after a second (a loopback request arrives at once).
    server_->set_keep_alive_timeout(1);
    server_->set_read_timeout(1, 0);
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) {
        error = "cannot bind a loopback port";
        server_.reset();
        port_ = 0;
        return false;
    }
    httplib::Server* server = server_.get();
    thread_ = std::thread([server] { server->listen_after_bind(); });
    // stop() only reaches a server that is already listening, so wait for that before going on.
    for (int i = 0; i < 2000 && !server->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void EmbeddedServer::stop() {
    if (server_) server_->stop();
    if (thread_.joinable()) thread_.join();
    server_.reset();
    port_ = 0;
}

std::string EmbeddedServer::base() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

}  // namespace desktop
