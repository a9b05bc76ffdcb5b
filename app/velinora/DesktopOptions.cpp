/*
 * Turns the command line into a DesktopOptions, or into an error text for the user. The parser
 * walks the arguments from left to right, and a flag that takes a value consumes the argument
 * after it. The size and seconds helpers write their result only once the whole text has been
 * accepted. Rules about flags that exclude or need each other are checked after the loop, so the
 * order of the flags does not matter there.
 */
#include "app/velinora/DesktopOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace desktop {
namespace {

// The largest frame side accepted, well above any phone and below what a texture may hold.
constexpr int kMaxFrameSide = 8192;

// Splits at the first x: in "720x1280" that is index 3, where the first strtol has to stop, and
// the second has to reach the end of the text. "720x", "x1280" and "720x1280x2" are refused.
bool parseSize(const std::string& text, vl::Size& out) {
    size_t x = text.find_first_of("xX");
    if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
    char* end = nullptr;
    long w = std::strtol(text.c_str(), &end, 10);
    if (end != text.c_str() + x) return false;
    long h = std::strtol(text.c_str() + x + 1, &end, 10);
    if (*end != '\0') return false;
    // Numbers too large for a long need no errno check: strtol clamps them to the limits of long,
    // which this range refuses.
    if (w <= 0 || h <= 0 || w > kMaxFrameSide || h > kMaxFrameSide) return false;
    out = vl::Size(float(w), float(h));
    return true;
}

// errno is cleared first because strtod sets it on a range error but does not reset it. "1e999"
// fails through errno, "inf" and "nan" through isfinite. Empty text needs its own test, as strtod
// then leaves end on the terminator, just as after a full parse.
bool parseSeconds(const std::string& text, double& out) {
    char* end = nullptr;
    errno = 0;
    double value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || errno != 0 || !std::isfinite(value) || value < 0) return false;
    out = value;
    return true;
}

}  // namespace

// The default size is repeated from DesktopOptions::frame, so the two have to change together.
std::string desktopUsage() {
    return "usage: velinora [options]\n"
           "  --size WxH            phone frame in pixels (default 720x1280); the window is scaled to fit\n"
           "  --server-base URL     server of the remote documents (also VELINORA_SERVER_BASE); without\n"
           "                        one the bundled server/ folder is served on a loopback port\n"
           "  --data-dir DIR        where the player state is kept (default $XDG_DATA_HOME/velinora)\n"
           "  --log FILE            also write the log to FILE\n"
           "  --screenshot FILE.png run off-screen (no display needed) and write what the window shows\n"
           "  --after SECONDS       game time to run before the screenshot (default 0: the first frame)\n"
           "  --record FILE         write the play to FILE (every input and HTTP answer by frame, the\n"
           "                        seed, start time, settings and starting player state; "
           "docs/recording.md);\n"
           "                        the game then runs on fixed frames of 1/60 s\n"
           "  --replay FILE         play FILE back frame for frame in the window, or off-screen with\n"
           "                        --screenshot (taken at its end); the player's input is ignored, the\n"
           "                        state goes to a temporary folder or to an empty --data-dir; exit code 3\n"
           "                        names the frame where the game no longer matches the recording\n"
           "  --help                this text\n";
}

bool parseDesktopOptions(const std::vector<std::string>& args, DesktopOptions& out, std::string& error) {
    // Needed because 0 is both the default of `after` and a value the user may give: "--after 0"
    // without --screenshot is still refused.
    bool afterGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        if (flag == "--help" || flag == "-h") {
            out.help = true;
            // Parsing goes on after --help, so a bad flag later in the line still fails.
            continue;
        }
        bool takesValue = flag == "--size" || flag == "--server-base" || flag == "--data-dir" ||
                          flag == "--log" || flag == "--screenshot" || flag == "--after" ||
                          flag == "--record" || flag == "--replay";
        if (!takesValue) {
            error = "unknown option " + flag;
            return false;
        }
        if (i + 1 >= args.size()) {
            error = flag + " needs a value";
            return false;
        }
        // The next argument is taken as it stands, even if it looks like a flag: "--log --help"
        // names a log file "--help". When a flag is repeated, the last value stays.
        const std::string& value = args[++i];
        if (flag == "--size" && !parseSize(value, out.frame)) {
            error =
                "--size wants WxH with sides from 1 to " + std::to_string(kMaxFrameSide) + ", not " + value;
            return false;
        }
        if (flag == "--after") {
            if (!parseSeconds(value, out.after)) {
                error = "--after wants a number of seconds, not " + value;
                return false;
            }
            afterGiven = true;
        }
        if (flag == "--server-base") out.serverBase = value;
        if (flag == "--data-dir") out.dataDir = value;
        if (flag == "--log") out.logFile = value;
        if (flag == "--screenshot") out.screenshot = value;
        if (flag == "--record") out.record = value;
        if (flag == "--replay") out.replay = value;
    }
    if (!out.record.empty() && !out.replay.empty()) {
        error = "--record and --replay do not go together";
        return false;
    }
    // Tested before the --screenshot rule, so that "--replay F --after 3" gets the message about
    // replays.
    if (afterGiven && !out.replay.empty()) {
        error = "a replay's screenshot is taken at its end; --after does not go with --replay";
        return false;
    }
    if (afterGiven && out.screenshot.empty()) {
        error = "--after goes with --screenshot";
        return false;
    }
    return true;
}

}  // namespace desktop
