// The desktop game: `velinora --help` lists the flags.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/velinora/DesktopOptions.h"
#include "app/velinora/DesktopRunner.h"
#include "engine/java/DesktopJavaBridge.h"
#include "game/bridge/DesktopJavaSide.h"
#include "game/shell/AppDelegate.h"

namespace {

// The game, with the desktop's stand-in for the phone's Java side.
std::unique_ptr<vl::Application> makeApplication() {
    bridge::installDesktopJavaSide(vl::DesktopJavaBridge::install());
    return std::make_unique<AppDelegate>();
}

}  // namespace

int main(int argc, char** argv) {
    desktop::DesktopOptions options;
    std::string error;
    if (!desktop::parseDesktopOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::fprintf(stderr, "velinora: %s\n%s", error.c_str(), desktop::desktopUsage().c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(desktop::desktopUsage().c_str(), stdout);
        return 0;
    }
    return desktop::runDesktop(options, makeApplication);
}
