// velinora-sim: `velinora-sim --help` lists the flags.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/cli/CommandLine.h"
#include "app/runtime/BuildInfo.h"
#include "app/runtime/DataFolders.h"
#include "app/velinora-sim/SimGame.h"
#include "app/velinora-sim/SimOptions.h"
#include "app/velinora-sim/SimParallel.h"
#include "app/velinora-sim/SimPlayer.h"
#include "app/velinora-sim/SimReport.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "game/rules/ExpTable.h"
#include "game/story/ScriptParser.h"

namespace {

// One playthrough to simulate. The player counts from 0 here and from 1 in messages.
struct Task {
    sim::Strategy strategy;
    int rules;
    int player;
};

// Index 0 of 24 with rules 2 and player 0 gives "[1/24] rules 2", the strategy's name, then
// "player 1".
std::string label(const Task& task, size_t index, size_t total) {
    return "[" + std::to_string(index + 1) + "/" + std::to_string(total) + "] rules " +
           std::to_string(task.rules) + " " + sim::strategyName(task.strategy) + " player " +
           std::to_string(task.player + 1);
}

// The chapters the game has: its scripts from chapter0.txt on.
int shippedChapters(const std::string& assets) {
    // Counts up to the first gap: with scripts 0 to 4 present and 5 missing the answer is 5, even
    // if a script 6 exists. With no script at all the default count stands in.
    int chapters = 0;
    while (chapters < Chapters::kMaxCount &&
           std::filesystem::is_regular_file(assets + "/" + chapterScriptName(chapters)))
        ++chapters;
    return chapters ? chapters : Chapters::kDefaultCount;
}

// The table each rule version plays; false with the game's own reason when it would refuse one.
bool readTables(const sim::SimOptions& options, const runtime::DataFolders& folders, std::string tables[3]) {
    for (int rules : options.ruleVersions) {
        // A table named in the options serves each requested rule version; otherwise each version
        // has its own file in the server folder.
        const std::string path = !options.expTable.empty()
                                     ? options.expTable
                                     : folders.server + (rules == 2 ? "/velinora/index_table2.json"
                                                                    : "/velinora/index_table.json");
        const std::string document = sim::readFile(path);
        // An empty document is handled like an unreadable one, before the parser sees it.
        if (document.empty()) {
            std::fprintf(stderr, "velinora-sim: cannot read the exp table %s\n", path.c_str());
            return false;
        }
        // Parsed only to find out whether the game accepts it; the result is dropped, and the game
        // later gets the text.
        ExpTable table;
        std::string error;
        if (!ExpTable::parse(document, rules == 2, table, &error, shippedChapters(folders.assets))) {
            std::fprintf(stderr, "velinora-sim: the game refuses the exp table %s (version-%d rules): %s\n",
                         path.c_str(), rules, error.c_str());
            return false;
        }
        // The rule version is itself the index, so it must stay within the array's three slots.
        // Only a table named in the options is passed on as text.
        tables[rules] = options.expTable.empty() ? "" : document;
    }
    return true;
}

sim::SimRun playOne(const sim::SimOptions& options, const runtime::DataFolders& folders, const Task& task,
                    const std::string& table, const sim::Progress& progress) {
    sim::SimRun run;
    run.strategy = task.strategy;
    run.rules = task.rules;
    run.player = task.player;
    // Player 3 with a base seed of 100 gets 103 under each strategy and rule version, so the
    // groups are compared on the same seeds.
    run.seed = options.seed + uint32_t(task.player);
    sim::SimGameOptions game;
    game.assetsDir = folders.assets;
    game.serverDir = folders.server;
    game.version2 = task.rules == 2;
    game.expTableDocument = table;
    game.seed = run.seed;
    game.logFile = options.logFile;
    // A copy, because the options are shared by all tasks and only the strategy differs here.
    sim::PlayerOptions playerOptions = options.player;
    playerOptions.strategy = task.strategy;
    // Started before the game is built, so the time covers its loading too.
    auto start = std::chrono::steady_clock::now();
    sim::SimGame sim(game);
    // A game that could not start still yields a run, with the reason in it, so the other tasks go
    // on; its wall time stays 0.
    if (!sim.ok()) {
        run.result.stoppedBecause = sim.error();
        return run;
    }
    run.result = sim::playThrough(sim, playerOptions, progress);
    // Figures played under the wrong rules would be reported in the wrong group. Marking the run
    // unfinished makes the program exit with 1, while the figures themselves are kept.
    if (run.result.version2 != game.version2) {
        run.result.finished = false;
        run.result.stoppedBecause = "the game chose the version-" +
                                    std::string(run.result.version2 ? "2" : "1") +
                                    " rules, not the version asked for";
    }
    run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return run;
}

// Debian's python3, where python3-matplotlib is installed, even when another python3 comes first.
bool drawPlots(const std::string& outDir) {
    const std::string python = std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    const std::string script = runtime::findDataFile("sim_plots.py");
    // Without the script only the plots are lost: the reports are already on disk by the time this
    // is called.
    if (script.empty()) {
        std::fprintf(stderr, "velinora-sim: no sim_plots.py beside the program or its data\n");
        return false;
    }
    std::string error;
    if (sim::runProgram({python, script, outDir}, error)) return true;
    std::fprintf(stderr, "velinora-sim: the plots were not drawn: %s\n", error.c_str());
    return false;
}

}  // namespace

// Exits with 2 when the options, folders or exp tables are unusable, and with 1 when a report
// cannot be written, a run did not finish or the plots failed. The runs start only after all setup
// checks have passed.
int main(int argc, char** argv) {
    sim::SimOptions options;
    std::string error;
    if (!sim::parseSimOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::fputs(cli::usageError("velinora-sim", error).c_str(), stderr);
        return 2;
    }
    // Help and version are answered before any folder is looked for, so they work without the
    // game's assets.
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
    std::string tables[3];
    if (!readTables(options, folders, tables)) return 2;
    std::error_code ec;
    // This overload does not throw. A folder that could not be made shows up later, when writeCsv
    // fails to open its file.
    std::filesystem::create_directories(options.outDir, ec);

    // A task's place in this list ties play, done and label together. With 2 rule versions, 3
    // strategies and 4 players there are 24 tasks, and index 5 is the first version, second
    // strategy, player 2 as printed.
    std::vector<Task> tasks;
    for (int rules : options.ruleVersions)
        for (sim::Strategy strategy : options.strategies)
            for (int player = 0; player < options.players; ++player)
                tasks.push_back({strategy, rules, player});
    // hardware_concurrency may return 0 when the number is unknown; the maximum turns that into
    // one job.
    const int jobs = options.jobs > 0 ? options.jobs : int(std::max(1u, std::thread::hardware_concurrency()));
    // A progress line rewritten in place belongs on a terminal; a log gets one line per run.
    const bool terminal = ::isatty(STDERR_FILENO) == 1;
    // Several jobs would overwrite each other's line, so the live line needs a single one.
    const bool live = terminal && !options.quiet && jobs <= 1;
    // Captures by reference: the options, folders, tables and tasks must outlive playRuns and stay
    // unchanged while it works.
    auto play = [&](size_t i) {
        const std::string name = label(tasks[i], i, tasks.size());
        sim::Progress progress;
        if (live)
            progress = [name](double seconds, int chapter) {
                std::fprintf(stderr, "\r%s: chapter %2d, %6.1f h of game time ", name.c_str(), chapter + 1,
                             seconds / 3600);
            };
        return playOne(options, folders, tasks[i], tables[tasks[i].rules], progress);
    };
    auto done = [&](size_t i, const sim::SimRun& run) {
        // Quiet hides only the finished runs; one that stopped early is still reported.
        if (options.quiet && run.result.finished) return;
        // The carriage return puts the summary over the live line. The temporary strings behind
        // the c_str() calls last until the call has returned.
        std::fprintf(
            stderr, "%s%s: %s, %.1f h of game time in %.1f s\n", live ? "\r" : "",
            label(tasks[i], i, tasks.size()).c_str(),
            run.result.finished ? "finished" : ("not finished: " + run.result.stoppedBecause).c_str(),
            run.result.gameSeconds / 3600, run.wallSeconds);
    };
    const auto start = std::chrono::steady_clock::now();
    const std::vector<sim::SimRun> runs = sim::playRuns(tasks.size(), jobs, play, done);
    // Elapsed time for the whole batch; with several jobs it can be less than the sum of the runs'
    // own times.
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    const std::string csv = options.outDir + "/chapters.csv", json = options.outDir + "/chapters.json";
    // The JSON file is not attempted once the CSV has failed, and error then holds the CSV's
    // message.
    if (!sim::writeCsv(csv, runs, error) || !sim::writeJson(json, runs, error)) {
        std::fprintf(stderr, "velinora-sim: %s\n", error.c_str());
        return 1;
    }
    std::fputs(sim::chapterTable(runs).c_str(), stdout);
    // No more workers are named than there are runs: 8 jobs for 3 runs print as 3 workers.
    std::printf("wrote %s and %s (%zu runs on %d worker%s in %.1f s)\n", csv.c_str(), json.c_str(),
                runs.size(), std::min(jobs, int(runs.size())),
                std::min(jobs, int(runs.size())) == 1 ? "" : "s", wall);
    // An unfinished run changes the exit code only here, after the reports and the table are out,
    // and does not prevent the plots.
    int code = 0;
    for (const sim::SimRun& run : runs)
        if (!run.result.finished) code = 1;
    if (options.plot && !drawPlots(options.outDir)) code = 1;
    return code;
}
