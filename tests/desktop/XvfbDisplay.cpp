/*
 * Spawns one Xvfb for the process and publishes its display in DISPLAY. The first shared call runs
 * start, which gives the child the write end of a pipe, reads the display number from the other
 * end and keeps the pid for the destructor to stop the child with. Either outcome, display or
 * failure text, stays in function statics, so later calls repeat the answer without a second
 * attempt.
 */
#include "tests/desktop/XvfbDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

extern char** environ;

namespace desktoptest {
namespace {

// Long enough for Xvfb on a busy machine; it normally answers within a few tens of milliseconds.
constexpr int kStartTimeoutMs = 20000;

// The display number Xvfb writes to `fd` once it listens (its -displayfd option picks a free one).
std::string readDisplayNumber(int fd) {
    std::string number;
    pollfd p{fd, POLLIN, 0};
    while (poll(&p, 1, kStartTimeoutMs) > 0) {
        char c = 0;
        if (read(fd, &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    return number;
}

}  // namespace

std::string XvfbDisplay::shared(std::string& why) {
    static std::unique_ptr<XvfbDisplay> display;
    static std::string failure;
    if (!display && failure.empty()) {
        std::unique_ptr<XvfbDisplay> started(new XvfbDisplay);
        if (started->start(failure))
            display = std::move(started);
        else if (failure.empty())
            failure = "Xvfb did not start";
    }
    why = failure;
    return display ? display->display_ : "";
}

bool XvfbDisplay::start(std::string& why) {
    int fds[2];
    if (pipe(fds) != 0) {
        why = "no pipe for Xvfb";
        return false;
    }
    std::string fd = std::to_string(fds[1]);
    const char* argv[] = {"Xvfb",         "-displayfd", fd.c_str(), "-screen",  "0",
                          "1024x1024x24", "-nolisten",  "tcp",      "-noreset", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child needs just the write end, whose number is already in argv.
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    int spawned = posix_spawnp(&pid, "Xvfb", &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's copy closed, an Xvfb that exits early gives end of file at once instead of
    // a wait for the full timeout.
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        why = "Xvfb is not installed (tools/setup-deps.sh installs it)";
        return false;
    }
    // Stored before the number is read, so if none arrives the discarded object's destructor still
    // stops the child.
    pid_ = pid;
    std::string number = readDisplayNumber(fds[0]);
    close(fds[0]);
    if (number.empty()) {
        why = "Xvfb did not report a display";
        return false;
    }
    display_ = ":" + number;
    setenv("DISPLAY", display_.c_str(), 1);
    return true;
}

XvfbDisplay::~XvfbDisplay() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
}

}  // namespace desktoptest
