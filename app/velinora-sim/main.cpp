// velinora-sim: `velinora-sim --help` lists the flags.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/cli/CommandLine.h"
#include "app/runtime/BuildInfo.h"
#include "app/runtime/DataFolders.h"
#include "app/velinora-sim/SimGame.h"
#include "app/velinora-sim/SimOptions.h"
#include "app/velinora-sim/SimPlayer.h"
#include "app/velinora-sim/SimReport.h"
#include "engine/backend/headless/HeadlessBackend.h"

namespace {

sim::SimRun playOne(const sim::SimOptions& options, const runtime::DataFolders& folders,
                    sim::Strategy strategy, int rules, int player, const std::string& table,
                    const std::string& label) {
    sim::SimRun run;
    run.strategy = strategy;
    run.rules = rules;
    run.player = player;
    run.seed = options.seed + uint32_t(player);
    sim::SimGameOptions game;
    game.assetsDir = folders.assets;
    game.serverDir = folders.server;
    game.version2 = rules == 2;
    game.expTableDocument = table;
    game.seed = run.seed;
    game.logFile = options.logFile;
    sim::PlayerOptions playerOptions = options.player;
    playerOptions.strategy = strategy;
    auto start = std::chrono::steady_clock::now();
    sim::SimGame sim(game);
    if (!sim.ok()) {
        run.result.stoppedBecause = sim.error();
        return run;
    }
    sim::Progress progress;
    if (!options.quiet)
        progress = [&label](double seconds, int chapter) {
            std::fprintf(stderr, "\r%s: chapter %2d, %6.1f h of game time ", label.c_str(), chapter + 1,
                         seconds / 3600);
        };
    run.result = sim::playThrough(sim, playerOptions, progress);
    if (run.result.version2 != game.version2) {
        run.result.finished = false;
        run.result.stoppedBecause = "the game chose the version-" +
                                    std::string(run.result.version2 ? "2" : "1") +
                                    " rules, not the version asked for";
    }
    run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!options.quiet)
        std::fprintf(stderr, "\r%s: %s, %.1f h of game time in %.1f s\n", label.c_str(),
                     run.result.finished ? "finished" : run.result.stoppedBecause.c_str(),
                     run.result.gameSeconds / 3600, run.wallSeconds);
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    sim::SimOptions options;
    std::string error;
    if (!sim::parseSimOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::fputs(cli::usageError("velinora-sim", error).c_str(), stderr);
        return 2;
    }
    if (options.help) {
        std::fputs(sim::simUsage().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("%s\n", versionLine("velinora-sim").c_str());
        return 0;
    }
    vl::HeadlessBackend::installDefaults();
    const runtime::DataFolders folders = runtime::findDataFolders(options.assets);
    if (folders.assets.empty()) {
        std::fprintf(stderr, "velinora-sim: %s\n", runtime::missingAssetsMessage(folders).c_str());
        return 2;
    }
    if (folders.server.empty()) {
        std::fprintf(stderr, "velinora-sim: no server folder beside the assets %s\n", folders.assets.c_str());
        return 2;
    }
    std::string table;
    if (!options.expTable.empty()) {
        table = sim::readFile(options.expTable);
        if (table.empty()) {
            std::fprintf(stderr, "velinora-sim: cannot read the exp table %s\n", options.expTable.c_str());
            return 2;
        }
    }
    std::error_code ec;
    std::filesystem::create_directories(options.outDir, ec);

    std::vector<sim::SimRun> runs;
    const int total = int(options.ruleVersions.size() * options.strategies.size()) * options.players;
    for (int rules : options.ruleVersions)
        for (sim::Strategy strategy : options.strategies)
            for (int player = 0; player < options.players; ++player) {
                std::string label = "[" + std::to_string(runs.size() + 1) + "/" + std::to_string(total) +
                                    "] rules " + std::to_string(rules) + " " + sim::strategyName(strategy) +
                                    " player " + std::to_string(player + 1);
                runs.push_back(playOne(options, folders, strategy, rules, player, table, label));
            }

    const std::string csv = options.outDir + "/chapters.csv", json = options.outDir + "/chapters.json";
    if (!sim::writeCsv(csv, runs, error) || !sim::writeJson(json, runs, error)) {
        std::fprintf(stderr, "velinora-sim: %s\n", error.c_str());
        return 1;
    }
    std::fputs(sim::chapterTable(runs).c_str(), stdout);
    std::printf("wrote %s and %s\n", csv.c_str(), json.c_str());
    int code = 0;
    for (const sim::SimRun& run : runs)
        if (!run.result.finished) code = 1;
    if (options.plot) {
        // Debian's python3, where python3-matplotlib is installed, even when another python3 comes first.
        std::string python = std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
        const std::string script = runtime::findDataFile("sim_plots.py");
        std::string command = python + " '" + script + "' '" + options.outDir + "'";
        if (script.empty()) {
            std::fprintf(stderr, "velinora-sim: no sim_plots.py beside the program or its data\n");
            code = 1;
        } else if (std::system(command.c_str()) != 0) {
            std::fprintf(stderr, "velinora-sim: the plots were not drawn (%s)\n", command.c_str());
            code = 1;
        }
    }
    return code;
}
