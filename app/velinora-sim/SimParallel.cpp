/*
 * Spreads numbered runs over forked child processes and gathers their results, and separately
 * starts an outside program and waits for it. Each child inherits the play callback through the
 * fork, so only results need to be turned into text. The parent drains the pipes to their end
 * before it reaps the children, then marks every run that sent no usable line as unfinished.
 */
#include "app/velinora-sim/SimParallel.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

extern char** environ;

namespace sim {
namespace {

struct Worker {
    pid_t pid = -1;
    FILE* results = nullptr;
};

// A write may take only part of the text, so the loop resumes at the first unsent byte, and an
// interrupted call is retried.
bool writeAll(int fd, const std::string& text) {
    for (size_t sent = 0; sent < text.size();) {
        const ssize_t n = ::write(fd, text.data() + sent, text.size() - sent);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += size_t(n);
    }
    return true;
}

// Worker k plays runs k, k + jobs, ...: each line it writes is "index<TAB>run".
Worker startWorker(size_t first, size_t step, size_t count, const PlayRun& play) {
    Worker worker;
    int fds[2];
    if (::pipe(fds) != 0) return worker;
    // Output still buffered at the fork would be copied into the child and printed twice.
    std::fflush(nullptr);
    worker.pid = ::fork();
    if (worker.pid == 0) {
        ::close(fds[0]);
        // With 3 workers and 8 runs, worker 1 plays runs 1, 4 and 7.
        for (size_t i = first; i < count; i += step)
            if (!writeAll(fds[1], std::to_string(i) + "\t" + runToLine(play(i)) + "\n")) break;
        ::close(fds[1]);
        // _exit skips stdio flushing along with the exit handlers and static destructors inherited
        // from the parent, so the child's own output is flushed by hand.
        std::fflush(nullptr);
        ::_exit(0);
    }
    ::close(fds[1]);
    if (worker.pid < 0) {
        ::close(fds[0]);
        return worker;
    }
    worker.results = ::fdopen(fds[0], "r");
    return worker;
}

// One worker's lines, in order; false at its end.
bool readLine(FILE* in, std::string& line) {
    line.clear();
    for (int c; (c = std::fgetc(in)) != EOF;) {
        if (c == '\n') return true;
        line.push_back(char(c));
    }
    // Text cut off before its newline counts as the end, so a half-written result is never parsed.
    return false;
}

}  // namespace

std::vector<SimRun> playRuns(size_t count, int jobs, const PlayRun& play, const RunDone& done) {
    std::vector<SimRun> runs(count);
    if (jobs <= 1 || count <= 1) {
        for (size_t i = 0; i < count; ++i) {
            runs[i] = play(i);
            if (done) done(i, runs[i]);
        }
        return runs;
    }
    const size_t workers = std::min(size_t(jobs), count);
    std::vector<Worker> pool;
    for (size_t k = 0; k < workers; ++k) pool.push_back(startWorker(k, workers, count, play));
    std::vector<bool> reported(count, false);
    // Lines are read worker by worker with poll-free blocking reads, one line from each in turn,
    // so no pipe fills while another is read.
    for (bool open = true; open;) {
        // Stays false only when a whole pass yields no line, meaning that every pipe has ended.
        open = false;
        for (Worker& worker : pool) {
            if (!worker.results) continue;
            std::string line;
            if (!readLine(worker.results, line)) {
                std::fclose(worker.results);
                worker.results = nullptr;
                continue;
            }
            open = true;
            const size_t tab = line.find('\t');
            // count stands for no valid index: a line without a tab fails the range check below
            // and is dropped.
            size_t index = count;
            if (tab != std::string::npos) index = std::strtoul(line.c_str(), nullptr, 10);
            if (index < count && runFromLine(line.substr(tab + 1), runs[index])) {
                reported[index] = true;
                if (done) done(index, runs[index]);
            }
        }
    }
    for (Worker& worker : pool) {
        int status = 0;
        if (worker.pid > 0) ::waitpid(worker.pid, &status, 0);
    }
    // Covers runs of workers that never started as well as lines that did not parse; done still
    // hears of each.
    for (size_t i = 0; i < count; ++i)
        if (!reported[i]) {
            runs[i].result.finished = false;
            runs[i].result.stoppedBecause = "its worker ended before reporting it";
            if (done) done(i, runs[i]);
        }
    return runs;
}

bool runProgram(const std::vector<std::string>& argv, std::string& error) {
    std::vector<char*> args;
    // The pointers borrow argv's strings, which must stay unchanged until the spawn returns.
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    std::fflush(nullptr);
    // The error number is the return value, not errno.
    const int failed = ::posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
    if (failed != 0) {
        error = "cannot start " + argv[0] + ": " + std::strerror(failed);
        return false;
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    error = argv[0] + (WIFEXITED(status) ? " exited with " + std::to_string(WEXITSTATUS(status))
                                         : std::string(" was killed"));
    return false;
}

}  // namespace sim
