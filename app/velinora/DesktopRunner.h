#pragma once
// Runs the game on the desktop: configuration from the command line, the environment and the
// settings file; the embedded server when no server base is set; the SDL2 window, or an off-screen
// run that writes a screenshot.
#include <functional>
#include <memory>
#include <string>

#include "app/velinora/AppFactory.h"
#include "app/velinora/DesktopOptions.h"

namespace vl {
class Application;
class SdlBackend;
}  // namespace vl

namespace desktop {

class IdleWaitTransport;

// An off-screen run stepped by its caller: fixed frames on the virtual clock, each after the network
// has gone idle, so what the game shows after N seconds is the same on every run.
class OffscreenRun {
  public:
    OffscreenRun(vl::SdlBackend& backend, IdleWaitTransport& network)
        : backend_(backend), network_(network) {}
    // Frames for `seconds` of game time; at least one.
    void runFor(double seconds);
    vl::SdlBackend& backend() { return backend_; }

  private:
    vl::SdlBackend& backend_;
    IdleWaitTransport& network_;
};

// What an off-screen run does once the game has launched; answers the exit code. The default runs
// for the --after time and writes the --screenshot file.
using OffscreenScript = std::function<int(OffscreenRun&)>;

// The assets and server folders found at run time (app/runtime/DataFolders.h); "" when none is.
std::string defaultAssetsDir();
std::string defaultServerDir();

// The server base chosen in this order: the flag, VELINORA_SERVER_BASE. Empty when neither is set:
// the desktop then serves the bundled server folder, whatever the settings file names.
std::string configuredServerBase(const DesktopOptions& options);

// The whole run; returns the process exit code. `makeApp` is called once the configuration is in
// place, so the application may read it from its constructor on. A `script` makes the run
// off-screen and takes the place of the screenshot step.
int runDesktop(const DesktopOptions& options, const AppFactory& makeApp,
               const std::string& assetsDir = defaultAssetsDir(),
               const std::string& serverDir = defaultServerDir(), const OffscreenScript& script = {});

}  // namespace desktop
