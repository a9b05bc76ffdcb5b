#pragma once
// Plays runs on several workers. The game's singletons (director, store, files) are one per
// process, so each worker is a process of its own, forked from this one; a run's result comes back
// as one line through a pipe and lands at the run's place, so the report is the same as one
// worker's for the same seeds.
#include <functional>
#include <string>
#include <vector>

#include "app/velinora-sim/SimReport.h"

namespace sim {

// Plays run `index` and returns its result; called in the worker.
using PlayRun = std::function<SimRun(size_t index)>;
// Called in this process, in the order runs finish, with the run's index.
using RunDone = std::function<void(size_t index, const SimRun& run)>;

// `jobs` <= 1 plays every run here, one after the other.
std::vector<SimRun> playRuns(size_t count, int jobs, const PlayRun& play, const RunDone& done);

// The plotting program, started with an argument list (no shell reads the folder's name); false
// with the reason when it could not start or did not succeed.
bool runProgram(const std::vector<std::string>& argv, std::string& error);

}  // namespace sim
