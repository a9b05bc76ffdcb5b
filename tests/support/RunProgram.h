#pragma once
// Runs one of the built programs as a player would from a shell, for what it prints on stderr and
// the exit code it ends with.
#include <string>
#include <vector>

namespace vltest {

struct ProgramRun {
    int exitCode = -1;  // -1: it did not exit by itself
    std::string stderrText;
};

// `program` is a path under the build folder ("app/velinora-sim/velinora-sim").
ProgramRun runBuiltProgram(const std::string& program, const std::vector<std::string>& args);

}  // namespace vltest
