#pragma once
// velinora-sim's command line.
#include <cstdint>
#include <string>
#include <vector>

#include "app/velinora-sim/SimPlayer.h"

namespace sim {

struct SimOptions {
    std::vector<Strategy> strategies = {Strategy::NeverWatches, Strategy::WatchesVideos, Strategy::Casual};
    std::vector<int> ruleVersions = {1, 2};
    std::string expTable;  // a file to use in place of the shipped table of each rule version
    uint32_t seed = 1;
    int players = 1;
    std::string outDir = "sim-out";
    std::string assets;  // empty: found at run time (app/runtime/DataFolders.h)
    std::string logFile;
    bool plot = false;
    bool quiet = false;
    int jobs = 0;  // 0: one per core
    PlayerOptions player;
    bool help = false;
    bool version = false;
};

bool parseSimOptions(const std::vector<std::string>& args, SimOptions& out, std::string& error);
std::string simUsage();

}  // namespace sim
