#include "app/velinora/EmbeddedServer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <map>

#include "app/velinora/DeadlineHttpServer.h"

namespace desktop {
namespace {

const std::map<std::string, std::string>& contentTypes() {
    static const std::map<std::string, std::string> types = {
        {"html", "text/html; charset=utf-8"},
        {"json", "application/json; charset=utf-8"},
        {"css", "text/css; charset=utf-8"},
        {"js", "text/javascript; charset=utf-8"},
        {"txt", "text/plain; charset=utf-8"},
        {"png", "image/png"},
        {"jpg", "image/jpeg"},
        {"gif", "image/gif"},
        {"svg", "image/svg+xml"},
        {"mp4", "video/mp4"},
    };
    return types;
}

std::string contentTypeOf(const std::string& path) {
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos)
        return "application/octet-stream";
    auto it = contentTypes().find(path.substr(dot + 1));
    return it == contentTypes().end() ? "application/octet-stream" : it->second;
}

std::string realPath(const std::string& path) {
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

// The file that `requestPath` names under `root` (a real path), read whole: only a regular file
// whose real path, every link resolved, still lies under the root. False for anything else (a link
// out of the folder, a folder, a device, a path the library's ".." check let through).
bool readServedFile(const std::string& root, const std::string& requestPath, std::string& body) {
    if (requestPath.empty() || requestPath[0] != '/' || requestPath.find('\0') != std::string::npos)
        return false;
    const std::string real = realPath(root + requestPath);
    if (real.size() <= root.size() + 1 || real.compare(0, root.size() + 1, root + "/") != 0) return false;
    // Opened without following a link: a link swapped in after the check is refused, not served.
    const int fd = ::open(real.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (ok) {
        body.resize(size_t(st.st_size));
        size_t done = 0;
        while (ok && done < body.size()) {
            const ssize_t n = ::read(fd, &body[done], body.size() - done);
            if (n <= 0) ok = false;
            done += n > 0 ? size_t(n) : 0;
        }
    }
    ::close(fd);
    return ok;
}

}  // namespace

EmbeddedServer::EmbeddedServer() : requestReadTime_(DeadlineHttpServer::kRequestReadTime) {}

EmbeddedServer::~EmbeddedServer() {
    stop();
}

bool EmbeddedServer::start(const std::string& folder, std::string& error) {
    stop();
    struct stat st;
    const std::string root = realPath(folder);
    if (root.empty() || ::stat(root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        error = "no server folder at " + folder;
        return false;
    }
    server_ = std::make_unique<DeadlineHttpServer>(requestReadTime_);
    server_->Get(".*", [root](const httplib::Request& request, httplib::Response& response) {
        std::string body;
        if (!readServedFile(root, request.path, body)) {
            response.status = 404;
            return;
        }
        response.set_content(std::move(body), contentTypeOf(request.path).c_str());
    });
    // One request per connection: the web pages' client keeps connections open, which would hold
    // up stop(), and so the end of the run, for the keep-alive time-out.
    server_->set_keep_alive_max_count(1);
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
