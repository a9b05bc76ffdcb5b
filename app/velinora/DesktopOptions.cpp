/*
 * Turns the program's arguments into a DesktopOptions and holds the help text. parseDesktopOptions
 * builds a table that ties each option name to a field, a local flag or a small parser, lets
 * cli::parseOptions walk the arguments through it, and then refuses combinations that make no
 * sense together. The parsers for sizes, seconds and warp targets accept a value only if the whole
 * text fits, so trailing junk is an error and is not dropped. Failure is a false return with a
 * message; the output struct may by then be partly filled, so a caller should not use it.
 */
#include "app/velinora/DesktopOptions.h"

#include "app/cli/CommandLine.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace desktop {
namespace {

// The largest frame side accepted, well above any phone and below what a texture may hold.
constexpr int kMaxFrameSide = 8192;

// Splits at the first x or X and needs text on both sides of it. "720x1280" gives 720 and 1280;
// "720x", "x1280" and "720x1280x2" fail, and `out` is written only on success.
bool parseSize(const std::string& text, vl::Size& out) {
    size_t x = text.find_first_of("xX");
    if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
    char* end = nullptr;
    long w = std::strtol(text.c_str(), &end, 10);
    // The width's digits must run right up to the separator, so "72a0x1280", where strtol stops at
    // the a, is refused.
    if (end != text.c_str() + x) return false;
    long h = std::strtol(text.c_str() + x + 1, &end, 10);
    if (*end != '\0') return false;
    // strtol clamps a number too large for long to LONG_MAX, so the upper bound also catches
    // overflow. Checking before the conversion to float keeps out zero and negative sides.
    if (w <= 0 || h <= 0 || w > kMaxFrameSide || h > kMaxFrameSide) return false;
    out = vl::Size(float(w), float(h));
    return true;
}

bool parseSeconds(const std::string& text, double& out) {
    char* end = nullptr;
    // strtod sets errno on a range error but never clears it, so a value left by an earlier call
    // would make a good number look bad.
    errno = 0;
    double value = std::strtod(text.c_str(), &end);
    // Empty text needs its own test: strtod then stops at the terminator, just as after a full
    // parse. isfinite is needed because strtod reads "inf" and "nan" as numbers, and "1e999" is
    // caught by errno.
    if (text.empty() || *end != '\0' || errno != 0 || !std::isfinite(value) || value < 0) return false;
    out = value;
    return true;
}

// "CHAPTER" or "CHAPTER:STORY": a chapter index from 0, a story number from 1.
bool parseWarp(const std::string& text, int& chapter, int& story) {
    const size_t colon = text.find(':');
    auto number = [](const std::string& digits, int& out) {
        // At most four digits, so the largest value is 9999 and std::stoi can neither overflow nor
        // throw. Signs and spaces fail the digit test, which strtol would have let through.
        if (digits.empty() || digits.size() > 4 ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            return false;
        out = std::stoi(digits);
        return true;
    };
    // Set first, so that "3" alone means chapter 3, story 1.
    story = 1;
    // With no colon, npos makes substr return the whole text. "3:2" gives chapter 3 and story 2,
    // while "3:", "3:0" and "1:2:3" fail in the story part, after `chapter` has already been
    // written.
    if (!number(text.substr(0, colon), chapter)) return false;
    return colon == std::string::npos || (number(text.substr(colon + 1), story) && story >= 1);
}

}  // namespace

std::string desktopUsage() {
    // The defaults named here are written out by hand: frame size, seconds and story repeat the
    // initial values in DesktopOptions, and the log size repeats DesktopLog::kMaxFileBytes. A
    // change there needs one here too.
    return "usage: velinora [options]\n"
           "  --size WxH            phone frame in pixels (default 720x1280); the window is scaled to fit\n"
           "  --server-base URL     server of the remote documents (also VELINORA_SERVER_BASE); without\n"
           "                        one the bundled server/ folder is served on a loopback port\n"
           "  --data-dir DIR        where the player state is kept (default $XDG_DATA_HOME/velinora); one\n"
           "                        copy of the game at a time plays on a folder\n"
           "  --assets DIR          the assets folder (default: beside the program, then ../share/velinora,\n"
           "                        then velinora/ under $XDG_DATA_DIRS; the server folder beside it)\n"
           "  --log FILE            the log file (default $XDG_STATE_HOME/velinora/velinora.log, kept to a\n"
           "                        few files of 1 MiB): every line with its time, level and source\n"
           "  --verbose             every log line on stderr, and debug lines in the log file\n"
           "  --quiet               only errors on stderr (by default warnings and errors)\n"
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
           "  --real-web-pages      the off-screen run shows real web pages (needs a display, such as\n"
           "                        Xvfb's); each frame waits for the pages to load and paint\n"
           "  --warp CHAPTER[:STORY] open the story player at that story (chapters from 0, stories from\n"
           "                        1; default story 1) with a temporary player state, so the player's\n"
           "                        own is untouched; leaving the story ends the run. Off-screen with\n"
           "                        --screenshot. F5 in a story reloads its script and pictures\n"
           "  --watch               a story reloads by itself when its script or a picture changes\n"
           "  --version             the version and build id\n"
           "  --help                this text\n"
           "keys in the window:\n"
           "  mouse                 the finger; the wheel scrolls the memories and bonus screens\n"
           "  Escape, Backspace     the back key\n"
           "  Right, Page Down      turn the story's page (as a tap does), the next memories page\n"
           "  Left, Page Up         the previous memories page\n"
           "  F5                    in a story: reload its script and pictures\n"
           "  F11                   fullscreen on and off\n";
}

bool parseDesktopOptions(const std::vector<std::string>& args, DesktopOptions& out, std::string& error) {
    // Locals for what the options struct cannot tell afterwards: --after 0 equals the default, and
    // Verbosity holds a single value, so it could not show that both flags were given.
    bool afterGiven = false, verbose = false, quiet = false;
    // The entries write through references to `out` and to the locals above, so the table must not
    // outlive this call.
    const std::vector<cli::Option> table = {
        cli::flag("help", out.help, 'h'),
        cli::flag("real-web-pages", out.realWebPages),
        {"size", true,
         [&out](const std::string& value, std::string& why) {
             if (parseSize(value, out.frame)) return true;
             why =
                 "--size wants WxH with sides from 1 to " + std::to_string(kMaxFrameSide) + ", not " + value;
             return false;
         }},
        cli::text("server-base", out.serverBase),
        cli::text("data-dir", out.dataDir),
        cli::text("log", out.logFile),
        cli::text("assets", out.assets),
        cli::flag("version", out.version),
        cli::flag("verbose", verbose),
        cli::flag("quiet", quiet),
        cli::text("screenshot", out.screenshot),
        {"after", true,
         [&out, &afterGiven](const std::string& value, std::string& why) {
             afterGiven = true;
             if (parseSeconds(value, out.after)) return true;
             why = "--after wants a number of seconds, not " + value;
             return false;
         }},
        cli::text("record", out.record),
        cli::text("replay", out.replay),
        {"warp", true,
         [&out](const std::string& value, std::string& why) {
             // Chapter 0 and story 1 are both valid targets and the defaults, so a separate flag
             // has to say that a warp was asked for.
             out.warp = true;
             if (parseWarp(value, out.warpChapter, out.warpStory)) return true;
             why = "--warp wants CHAPTER or CHAPTER:STORY (a chapter from 0, a story from 1), not " + value;
             return false;
         }},
        cli::flag("watch", out.watch),
    };
    if (!cli::parseOptions(args, table, nullptr, error)) return false;
    // The checks on pairs wait until all arguments are read, so the order on the command line does
    // not matter.
    if (verbose && quiet) {
        error = "--verbose and --quiet do not go together";
        return false;
    }
    out.verbosity = verbose ? Verbosity::Verbose : quiet ? Verbosity::Quiet : Verbosity::Normal;
    if (!out.record.empty() && !out.replay.empty()) {
        error = "--record and --replay do not go together";
        return false;
    }
    // Tested before the --screenshot rule below, so that --after with --replay gets this message
    // even when no screenshot is named.
    if (afterGiven && !out.replay.empty()) {
        error = "a replay's screenshot is taken at its end; --after does not go with --replay";
        return false;
    }
    // runDesktop hands over to the replay before it looks at the warp, so without this check
    // --warp with --replay would be silently ignored.
    if (out.warp && (!out.record.empty() || !out.replay.empty())) {
        error = "--warp does not go with --record or --replay";
        return false;
    }
    // The time is used by the screenshot step; a run in the window would pay it no heed.
    if (afterGiven && out.screenshot.empty()) {
        error = "--after goes with --screenshot";
        return false;
    }
    return true;
}

}  // namespace desktop
