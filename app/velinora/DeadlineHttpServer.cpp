/*
 * Serves each connection through a stream whose reads all draw on one deadline, fixed when a
 * worker takes the connection up. Every read first polls for the time still left, while each write
 * gets a fresh wait of its own. httplib parses and answers one request over that stream, and the
 * socket is then shut down and closed whatever the outcome.
 */
#include "app/velinora/DeadlineHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace desktop {
namespace {

using Clock = std::chrono::steady_clock;

// The library's own socket stream times out each read alone, so a client that sends one byte a
// second keeps a worker forever; this one gives the whole request one deadline.
class DeadlineStream : public httplib::Stream {
  public:
    DeadlineStream(int sock, Clock::time_point readDeadline) : sock_(sock), readDeadline_(readDeadline) {}

    bool is_readable() const override { return wait(POLLIN, readTimeLeft()); }
    bool is_writable() const override { return wait(POLLOUT, writeWait()); }

    ssize_t read(char* ptr, size_t size) override {
        // Running out of time is reported as -1, like a socket error; 0 from recv means the client
        // has closed its side.
        if (!is_readable()) return -1;
        ssize_t n;
        do {
            n = ::recv(sock_, ptr, size, 0);
        } while (n < 0 && errno == EINTR);
        return n;
    }

    ssize_t write(const char* ptr, size_t size) override {
        if (!is_writable()) return -1;
        ssize_t n;
        do {
            // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE
            // that would end the process.
            n = ::send(sock_, ptr, size, MSG_NOSIGNAL);
        } while (n < 0 && errno == EINTR);
        return n;
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        address(::getpeername, ip, port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        address(::getsockname, ip, port);
    }
    socket_t socket() const override { return sock_; }

  private:
    static int writeWait() { return int(DeadlineHttpServer::kWriteWaitTime.count()); }

    int readTimeLeft() const {
        auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(readDeadline_ - Clock::now()).count();
        // With 1000 ms allowed and 700 gone, 300 are left. Past the deadline it must be 0, since
        // poll takes a negative timeout as no limit.
        return left > 0 ? int(left) : 0;
    }

    bool wait(short events, int timeoutMs) const {
        pollfd fd{sock_, events, 0};
        int ready;
        do {
            ready = ::poll(&fd, 1, timeoutMs);
        } while (ready < 0 && errno == EINTR);
        // A hang-up or error counts as ready, so the following recv or send reports it.
        return ready > 0 && (fd.revents & (events | POLLHUP | POLLERR));
    }

    template <typename Query>
    void address(Query query, std::string& ip, int& port) const {
        sockaddr_storage addr{};
        socklen_t length = sizeof addr;
        ip.clear();
        port = 0;
        // Anything but IPv4 leaves the address empty and the port 0.
        if (query(sock_, reinterpret_cast<sockaddr*>(&addr), &length) != 0 || addr.ss_family != AF_INET)
            return;
        const auto* in = reinterpret_cast<const sockaddr_in*>(&addr);
        char text[INET_ADDRSTRLEN] = {};
        if (::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) ip = text;
        port = ntohs(in->sin_port);
    }

    int sock_;
    Clock::time_point readDeadline_;
};

}  // namespace

DeadlineHttpServer::DeadlineHttpServer(std::chrono::milliseconds requestReadTime)
    : requestReadTime_(requestReadTime) {
    // httplib takes ownership of the pool and deletes it.
    new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
}

bool DeadlineHttpServer::process_and_close_socket(socket_t sock) {
    DeadlineStream stream(sock, Clock::now() + requestReadTime_);
    bool closed = false;
    // The true asks httplib to close after this answer, so no keep-alive follows.
    const bool answered = process_request(stream, true, closed, nullptr);
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return answered;
}

}  // namespace desktop
