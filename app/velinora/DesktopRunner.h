#pragma once
// Runs the game on the desktop: configuration from the command line, the environment and the
// settings file; the embedded server when no server base is set; the SDL2 window, or an off-screen
// run that writes a screenshot.
#include <functional>
#include <memory>
#include <string>

#include "app/velinora/DesktopOptions.h"

namespace vl {
class Application;
}

namespace desktop {

using AppFactory = std::function<std::unique_ptr<vl::Application>()>;

// Folders of a development build: the repository's assets/ and server/.
std::string defaultAssetsDir();
std::string defaultServerDir();

// The server base chosen in this order: the flag, VELINORA_SERVER_BASE, the settings file's
// "server_base". Empty when none is set.
std::string configuredServerBase(const DesktopOptions& options);

// The whole run; returns the process exit code. `makeApp` is called once the configuration is in
// place, so the application may read it from its constructor on.
int runDesktop(const DesktopOptions& options, const AppFactory& makeApp,
               const std::string& assetsDir = defaultAssetsDir(),
               const std::string& serverDir = defaultServerDir());

}  // namespace desktop
