#pragma once
// The desktop game's command line.
#include <string>
#include <vector>

#include "app/velinora/DesktopLog.h"
#include "engine/core/Types.h"

namespace desktop {

struct DesktopOptions {
    vl::Size frame = vl::Size(720, 1280);
    std::string serverBase;     // empty: the environment, the settings file, else the embedded server
    std::string dataDir;        // empty: the user's data folder
    std::string assets;         // empty: found at run time (app/runtime/DataFolders.h)
    std::string logFile;        // empty: $XDG_STATE_HOME/velinora/velinora.log
    std::string screenshot;     // non-empty: off-screen run that writes this PNG
    double after = 0;           // game seconds before the screenshot
    std::string record;         // non-empty: write the play to this file
    std::string replay;         // non-empty: play this recording back instead of taking input
    bool realWebPages = false;  // off-screen runs show real pages too (a display is needed for them)
    bool warp = false;          // open the story player at warpChapter's story warpStory
    int warpChapter = 0;
    int warpStory = 1;
    bool watch = false;  // a story reloads by itself when its script or a picture changes
    Verbosity verbosity = Verbosity::Normal;  // what reaches stderr (and debug lines the file)
    bool help = false;
    bool version = false;
};

// Parses argv (without the program name). On failure returns false with `error` set.
bool parseDesktopOptions(const std::vector<std::string>& args, DesktopOptions& out, std::string& error);
std::string desktopUsage();

}  // namespace desktop
