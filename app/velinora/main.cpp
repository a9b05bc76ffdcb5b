// The desktop game: `velinora --help` lists the flags.
#include <cstdio>
#include <string>
#include <vector>

#include "app/cli/CommandLine.h"
#include "app/velinora/DesktopOptions.h"
#include "app/velinora/DesktopRunner.h"
#include "app/velinora/VelinoraApp.h"
#include "engine/backend/sdl/SdlBackend.h"

int main(int argc, char** argv) {
    desktop::DesktopOptions options;
    std::string error;
    if (!desktop::parseDesktopOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::fputs(cli::usageError("velinora", error).c_str(), stderr);
        return 2;
    }
    if (options.help) {
        std::fputs(desktop::desktopUsage().c_str(), stdout);
        return 0;
    }
    vl::SdlBackend::installDefaults();
    return desktop::runDesktop(options, desktop::makeVelinoraApp);
}
