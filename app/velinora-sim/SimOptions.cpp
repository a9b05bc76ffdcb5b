/*
 * Turns the command line into SimOptions through a table of named options, each with a callback
 * that checks its value and stores it. List options have readers of their own, while numeric ones
 * share a builder that joins a range check with a store step. The callbacks write straight into
 * the caller's options, so values not given keep their defaults, and after a failure the options
 * may be partly changed and should not be used.
 */
#include "app/velinora-sim/SimOptions.h"

#include "app/cli/CommandLine.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <sstream>

namespace sim {
namespace {

// Most players one run takes: each is a whole playthrough.
constexpr int kMaxPlayers = 1000;

// An empty text gives no parts and a comma at the end adds none, but "a,,b" gives an empty part in
// the middle, which the readers below have to judge.
std::vector<std::string> splitCommas(const std::string& text) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, ',');) parts.push_back(part);
    return parts;
}

// The whole text must be one number: "5x" stops at the x and is refused. Empty text needs its own
// test, because strtod then stops at the terminator just as it does after a complete number. The
// finite test keeps out NaN, which would slip through both range comparisons. The result is
// written only on success.
bool parseNumber(const std::string& text, double lo, double hi, double& out) {
    char* end = nullptr;
    errno = 0;
    double value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || errno != 0 || !std::isfinite(value) || value < lo || value > hi)
        return false;
    out = value;
    return true;
}

// A fraction such as 2.5 is refused after it has been written to out, so callers may use out only
// when this returns true. A double holds every 32-bit whole number exactly, so large seeds lose
// nothing.
bool parseWhole(const std::string& text, double lo, double hi, double& out) {
    return parseNumber(text, lo, hi, out) && out == std::floor(out);
}

// The value's checks, each refusing with its own reason.
bool readStrategies(const std::string& value, SimOptions& out, std::string& error) {
    // The given list replaces the default instead of adding to it. Order and repeats are kept, so
    // a name given twice is stored twice.
    out.strategies.clear();
    for (const std::string& name : splitCommas(value)) {
        Strategy s;
        if (!strategyFromName(name, s)) {
            error = "no strategy \"" + name + "\" (never-watches, watches-videos, casual)";
            return false;
        }
        out.strategies.push_back(s);
    }
    return true;
}

bool readRules(const std::string& value, SimOptions& out, std::string& error) {
    // As with the strategies, the list starts empty and keeps repeats.
    out.ruleVersions.clear();
    for (const std::string& v : splitCommas(value)) {
        if (v != "1" && v != "2") {
            error = "--rules takes 1 and 2, not " + v;
            return false;
        }
        out.ruleVersions.push_back(v == "1" ? 1 : 2);
    }
    return true;
}

bool readSessions(const std::string& value, SimOptions& out, std::string& error) {
    out.player.casualSessionHours.clear();
    // Starting below 0 lets midnight be the first hour. Each hour must exceed the one before, so
    // 7.5,12.5,21 passes, while 21,7.5 and 8,8 are refused.
    double previous = -1, number = 0;
    for (const std::string& v : splitCommas(value)) {
        if (!parseNumber(v, 0, 23.99, number) || number <= previous) {
            error = "--sessions wants rising hours from 0 to 24, not " + value;
            return false;
        }
        out.player.casualSessionHours.push_back(number);
        previous = number;
    }
    return true;
}

// A number option: `check` reads the value into a double, `store` keeps it; `wants` ends the refusal.
cli::Option number(const char* name, bool (*check)(const std::string&, double, double, double&), double lo,
                   double hi, const std::string& wants, std::function<void(double)> store) {
    // Everything is captured by value because the callback runs after this function has returned,
    // when its parameters are gone. The store step is reached only by a value that passed the
    // check; --players 0 instead yields "--players wants a whole number from 1 to 1000, not 0".
    return {name, true, [=](const std::string& value, std::string& error) {
                double read = 0;
                if (!check(value, lo, hi, read)) {
                    error = std::string("--") + name + " wants " + wants + ", not " + value;
                    return false;
                }
                store(read);
                return true;
            }};
}

}  // namespace

// The defaults and limits here are plain text, so they must be changed by hand together with the
// values they describe; the limit of 1000 players, for one, is also kMaxPlayers.
std::string simUsage() {
    return "usage: velinora-sim [options]\n"
           "Plays the real game headless on the virtual clock, from a fresh install to the end of the\n"
           "story, once per strategy, rule version and player, and writes per chapter the game time,\n"
           "taps, hearts spent, videos watched and empty-gauge waits.\n"
           "  --strategy LIST     strategies, comma-separated (default all):\n"
           "                        never-watches   waits, away from the app, until the gauge is full\n"
           "                        watches-videos  watches every video the game offers, waits otherwise\n"
           "                        casual          plays a few sessions a day (--sessions) and is away\n"
           "                                        in between, so the time-away refill and the\n"
           "                                        notifications do the refilling\n"
           "  --rules LIST        rule versions, comma-separated: 1, 2 (default 1,2)\n"
           "  --exp-table FILE    an exp table document to play instead of the shipped one of each version\n"
           "  --seed N            seed of the first player's random generator (default 1); player k uses "
           "N+k\n"
           "  --players N         players per strategy and rule version (default 1, at most 1000)\n"
           "  --tap-rate N        taps a second while the player taps (default 5)\n"
           "  --sessions LIST     a casual player's session start hours (UTC), comma-separated\n"
           "                      (default 7.5,12.5,21)\n"
           "  --session-minutes N how long a casual session lasts at most (default 10)\n"
           "  --out DIR           where chapters.csv, chapters.json and the plots go (default sim-out)\n"
           "  --plot              draw exp_over_time.png and chapter_time.png in DIR with\n"
           "                      tools/sim_plots.py (python3 with matplotlib)\n"
           "  --log FILE          append the game's log of every run to FILE, each line with its game time\n"
           "  --jobs N            players played at once, each in a worker process of its own\n"
           "                      (default: one per core); the results are those of --jobs 1\n"
           "  --quiet             only the runs that failed, each with its reason (the progress line\n"
           "                      is shown on a terminal only)\n"
           "  --assets DIR        the game's assets folder (default: beside the program, then\n"
           "                      ../share/velinora, then velinora/ under $XDG_DATA_DIRS; the server\n"
           "                      folder beside it)\n"
           "  --version           the version and build id\n"
           "  --help              this text\n";
}

bool parseSimOptions(const std::vector<std::string>& args, SimOptions& out, std::string& error) {
    // Wraps a list reader, which needs the options as an argument, into the two-argument form that
    // the table takes. It refers to the caller's options, so the wrapped reader must not outlive
    // them.
    auto with = [&out](bool (*read)(const std::string&, SimOptions&, std::string&)) {
        return [&out, read](const std::string& value, std::string& why) { return read(value, out, why); };
    };
    // The tap rate is kept as whole frames between taps, at 60 frames a second: 5 taps a second
    // give 12 frames, 7 give 60 / 7 = 8.57, rounded to 9, and the top rate of 60 gives 1. Rounding
    // thus makes some rates slightly faster or slower than asked.
    const std::vector<cli::Option> table = {
        cli::flag("help", out.help, 'h'),
        cli::flag("version", out.version),
        cli::text("assets", out.assets),
        cli::flag("plot", out.plot),
        cli::flag("quiet", out.quiet),
        {"strategy", true, with(readStrategies)},
        {"rules", true, with(readRules)},
        cli::text("exp-table", out.expTable),
        number("seed", parseWhole, 0, 4294967295.0, "a whole number from 0 to 4294967295",
               [&out](double n) { out.seed = uint32_t(n); }),
        number("players", parseWhole, 1, kMaxPlayers,
               "a whole number from 1 to " + std::to_string(kMaxPlayers),
               [&out](double n) { out.players = int(n); }),
        number("tap-rate", parseNumber, 0.5, 60, "taps a second from 0.5 to 60",
               [&out](double n) { out.player.tapFrames = std::max(1, int(std::lround(60 / n))); }),
        {"sessions", true, with(readSessions)},
        number("session-minutes", parseNumber, 1, 24 * 60, "minutes from 1 to 1440",
               [&out](double n) { out.player.casualSessionMinutes = n; }),
        number("jobs", parseWhole, 1, 256, "a whole number from 1 to 256",
               [&out](double n) { out.jobs = int(n); }),
        cli::text("out", out.outDir),
        cli::text("log", out.logFile),
    };
    if (!cli::parseOptions(args, table, nullptr, error)) return false;
    // An empty value clears a default list and adds nothing, which the readers accept, so it is
    // caught here once the whole line has been read. Without this there could be no strategy, rule
    // version or session to play.
    if (out.strategies.empty() || out.ruleVersions.empty() || out.player.casualSessionHours.empty()) {
        error = "--strategy, --rules and --sessions each need at least one value";
        return false;
    }
    return true;
}

}  // namespace sim
