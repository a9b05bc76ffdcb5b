/*
 * Turns the command line of the simulator into a SimOptions and holds its usage text.
 * parseSimOptions goes through the arguments once, takes the value that follows each option
 * needing one, and checks it with the small number parsers before storing it. Results go straight
 * into the caller's object, so after a failure it may be partly changed and only the error text
 * should be used. Options that are not given keep the values the object came with.
 */
#include "app/velinora-sim/SimOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace sim {
namespace {

// Most players one run takes: each is a whole playthrough.
constexpr int kMaxPlayers = 1000;

// An empty text gives no parts, and a trailing comma adds none, but a comma in the middle does:
// "1,,2" gives "1", "" and "2". The callers then reject the empty part.
std::vector<std::string> splitCommas(const std::string& text) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, ',');) parts.push_back(part);
    return parts;
}

// Accepts the text only if all of it is one finite number within lo and hi, both included, so "5x"
// and "nan" fail. `out` is left alone on failure.
bool parseNumber(const std::string& text, double lo, double hi, double& out) {
    char* end = nullptr;
    // strtod sets errno on a range error but never clears it, so an old value would make a good
    // number look bad.
    errno = 0;
    double value = std::strtod(text.c_str(), &end);
    // The empty text needs its own test, because strtod stops at once at the terminator there and
    // would pass it off as 0.
    if (text.empty() || *end != '\0' || errno != 0 || !std::isfinite(value) || value < lo || value > hi)
        return false;
    out = value;
    return true;
}

// Judges the value and not the spelling, so "1e3" passes as 1000. For "2.5" it returns false with
// 2.5 already in `out`, so the result must be checked before the number is used.
bool parseWhole(const std::string& text, double lo, double hi, double& out) {
    return parseNumber(text, lo, hi, out) && out == std::floor(out);
}

}  // namespace

// The defaults and limits are repeated here by hand, among them the 1000 of kMaxPlayers, so a
// change to either has to be made in both places.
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
           "  --quiet             no progress line\n"
           "  --help              this text\n";
}

bool parseSimOptions(const std::vector<std::string>& args, SimOptions& out, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        if (flag == "--help" || flag == "-h") {
            // Parsing goes on after --help, so a mistake later in the line is still reported as an
            // error.
            out.help = true;
            continue;
        }
        if (flag == "--plot") {
            out.plot = true;
            continue;
        }
        if (flag == "--quiet") {
            out.quiet = true;
            continue;
        }
        // An option with a value must be listed here and also have a branch below. If it is only
        // in this list, its value is swallowed without effect; if it is only below, it is refused
        // as unknown.
        bool takesValue = flag == "--strategy" || flag == "--rules" || flag == "--exp-table" ||
                          flag == "--seed" || flag == "--players" || flag == "--tap-rate" ||
                          flag == "--sessions" || flag == "--session-minutes" || flag == "--out" ||
                          flag == "--log";
        if (!takesValue) {
            error = "unknown option " + flag;
            return false;
        }
        if (i + 1 >= args.size()) {
            error = flag + " needs a value";
            return false;
        }
        // The next argument is taken whatever it looks like, so "--out --plot" names a folder
        // "--plot" and draws nothing.
        const std::string& value = args[++i];
        double number = 0;
        if (flag == "--strategy") {
            // The list replaces what was there instead of adding to it, so if the option is
            // repeated the last one wins. Names repeated within one list are kept.
            out.strategies.clear();
            for (const std::string& name : splitCommas(value)) {
                Strategy s;
                if (!strategyFromName(name, s)) {
                    error = "no strategy \"" + name + "\" (never-watches, watches-videos, casual)";
                    return false;
                }
                out.strategies.push_back(s);
            }
        } else if (flag == "--rules") {
            out.ruleVersions.clear();
            for (const std::string& v : splitCommas(value)) {
                if (v != "1" && v != "2") {
                    error = "--rules takes 1 and 2, not " + v;
                    return false;
                }
                out.ruleVersions.push_back(v == "1" ? 1 : 2);
            }
        } else if (flag == "--exp-table") {
            out.expTable = value;
        } else if (flag == "--seed") {
            // The upper limit is the largest uint32_t, which a double holds exactly, so the cast
            // below loses nothing.
            if (!parseWhole(value, 0, 4294967295.0, number)) {
                error = "--seed wants a whole number from 0 to 4294967295, not " + value;
                return false;
            }
            out.seed = uint32_t(number);
        } else if (flag == "--players") {
            if (!parseWhole(value, 1, kMaxPlayers, number)) {
                error = "--players wants a whole number from 1 to " + std::to_string(kMaxPlayers) + ", not " +
                        value;
                return false;
            }
            out.players = int(number);
        } else if (flag == "--tap-rate") {
            if (!parseNumber(value, 0.5, 60, number)) {
                error = "--tap-rate wants taps a second from 0.5 to 60, not " + value;
                return false;
            }
            // Converts taps a second into whole frames per tap at 60 frames a second: the default
            // 5 gives 12 and 0.5 gives 120. Rounding makes some rates inexact: 25 gives 2.4, so 2
            // frames, which is really 30 taps a second. The lower bound of 1 keeps the interval
            // from reaching zero.
            out.player.tapFrames = std::max(1, int(std::lround(60 / number)));
        } else if (flag == "--sessions") {
            out.player.casualSessionHours.clear();
            // Starts below the lowest allowed hour, so that a session at 0 passes the rising test.
            double previous = -1;
            for (const std::string& v : splitCommas(value)) {
                // The order of the two tests matters, as `number` holds this hour only after a
                // successful parse. Equal hours are refused as well, so "7.5,7.5" fails, and the
                // stored hours are strictly rising.
                if (!parseNumber(v, 0, 23.99, number) || number <= previous) {
                    error = "--sessions wants rising hours from 0 to 24, not " + value;
                    return false;
                }
                out.player.casualSessionHours.push_back(number);
                previous = number;
            }
        } else if (flag == "--session-minutes") {
            if (!parseNumber(value, 1, 24 * 60, number)) {
                error = "--session-minutes wants minutes from 1 to 1440, not " + value;
                return false;
            }
            out.player.casualSessionMinutes = number;
        } else if (flag == "--out") {
            out.outDir = value;
        } else if (flag == "--log") {
            out.logFile = value;
        }
    }
    // An empty value such as --rules "" clears its list and adds nothing, without an error in the
    // loop, so it is caught here.
    if (out.strategies.empty() || out.ruleVersions.empty() || out.player.casualSessionHours.empty()) {
        error = "--strategy, --rules and --sessions each need at least one value";
        return false;
    }
    return true;
}

}  // namespace sim
