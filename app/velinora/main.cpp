// The desktop game: `velinora --help` lists the flags.
#include <cstdio>
#include <string>
#include <vector>

#include "app/cli/CommandLine.h"
#include "app/runtime/BuildInfo.h"
#include "app/runtime/DataFolders.h"
#include "app/velinora/DesktopLog.h"
#include "app/velinora/DesktopOptions.h"
#include "app/velinora/DesktopRunner.h"
#include "app/velinora/VelinoraApp.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Log.h"

// Answers 2 for a bad command line, 1 when a needed folder is missing, 0 after help or version,
// and otherwise whatever runDesktop returns.
int main(int argc, char** argv) {
    desktop::DesktopOptions options;
    std::string error;
    if (!desktop::parseDesktopOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::fputs(cli::usageError("velinora", error).c_str(), stderr);
        return 2;
    }
    // Help and version return before the folder search, so they work even where no assets are
    // installed.
    if (options.help) {
        std::fputs(desktop::desktopUsage().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("%s\n", versionLine("velinora").c_str());
        return 0;
    }
    const runtime::DataFolders folders = runtime::findDataFolders(options.assets);
    if (folders.assets.empty()) {
        std::fprintf(stderr, "velinora: %s\n", runtime::missingAssetsMessage(folders).c_str());
        return 1;
    }
    // Either source of server documents is enough: with a configured base the run goes on and
    // folders.server is passed along empty.
    if (folders.server.empty() && desktop::configuredServerBase(options).empty()) {
        std::fprintf(stderr, "velinora: no server folder beside the assets %s (or give --server-base URL)\n",
                     folders.assets.c_str());
        return 1;
    }
    vl::SdlBackend::installDefaults();
    // Built before the first log line below, and as a local of main it lives until runDesktop has
    // returned, so it spans the whole run.
    desktop::DesktopLog log(options.logFile, options.verbosity);
    vl::log(vl::LogLevel::Info, "desktop", versionLine("velinora") + ", assets " + folders.assets);
    // Hands over the factory itself, not an application, so nothing of the game is built before
    // runDesktop calls it.
    return desktop::runDesktop(options, desktop::makeVelinoraApp, folders.assets, folders.server);
}
