/*
 * Builds a shell command from quoted words, reads its stderr through a pipe and returns that text
 * with the exit code.
 */
#include "tests/support/RunProgram.h"

#include <sys/wait.h>

#include <cstdio>

namespace vltest {
namespace {

std::string quoted(const std::string& word) {
    std::string out = "'";
    // An inner quote closes the string, adds an escaped quote and reopens it: it's becomes
    // 'it'\''s'.
    for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

}  // namespace

ProgramRun runBuiltProgram(const std::string& program, const std::vector<std::string>& args) {
    std::string command = quoted(std::string(VELINORA_BINARY_DIR) + "/" + program);
    for (const std::string& arg : args) command += " " + quoted(arg);
    // Stderr must take the pipe before stdout goes to /dev/null; swapped, both would be discarded.
    command += " 2>&1 >/dev/null </dev/null";
    ProgramRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[512];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.stderrText.append(buffer, n);
    const int status = pclose(pipe);
    if (status != -1 && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    return run;
}

}  // namespace vltest
