#pragma once
// What velinora-sim writes: per chapter of every run a CSV row and a JSON record (with each run's
// exp over time for the plots), and the table of time per chapter that it prints.
#include <cstdint>
#include <string>
#include <vector>

#include "app/velinora-sim/SimPlayer.h"

namespace sim {

struct SimRun {
    Strategy strategy = Strategy::NeverWatches;
    int rules = 2;
    uint32_t seed = 0;
    int player = 0;
    double wallSeconds = 0;
    PlayResult result;
};

bool writeCsv(const std::string& path, const std::vector<SimRun>& runs, std::string& error);
bool writeJson(const std::string& path, const std::vector<SimRun>& runs, std::string& error);
// Hours per chapter (the mean over the players) for each strategy and rule version, and the total.
std::string chapterTable(const std::vector<SimRun>& runs);

}  // namespace sim

namespace sim {

// One run as one line of JSON and back: what the report needs, so a run played in another process
// is reported as one played here.
std::string runToLine(const SimRun& run);
bool runFromLine(const std::string& line, SimRun& run);

}  // namespace sim
