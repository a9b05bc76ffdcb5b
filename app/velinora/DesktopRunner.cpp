#include "app/velinora/DesktopRunner.h"

#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "app/runtime/DataFolders.h"
#include "app/velinora/EmbeddedServer.h"
#include "app/velinora/IdleWaitTransport.h"
#include "app/velinora/Recorder.h"
#include "app/velinora/Replayer.h"
#include "app/velinora/WarpApp.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/services/CurlHttpTransport.h"
#include "engine/services/FileUtils.h"
#include "engine/services/FolderLock.h"
#include "engine/services/HttpClient.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/Settings.h"
#include "game/shell/BuildSettings.h"
#include "game/story/StoryScene.h"

namespace desktop {
namespace {

// Longest wait for the network before one off-screen frame; curl's own timeouts end a stuck transfer.
constexpr double kNetworkWaitSeconds = 15;

// Lies beside the store in the data folder; whoever holds it plays on that folder.
constexpr const char* kDataLockFile = "velinora.lock";

// True when a window could be shown: an X11 or Wayland display, or a video driver chosen by hand.
bool displayNamed() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* value = std::getenv(name); value && *value) return true;
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return driver && *driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

// Takes the data folder for this run; false (logged) when another copy plays on it.
bool lockDataFolder(vl::FolderLock& lock) {
    const std::string folder = vl::FileUtils::getInstance().getWritablePath();
    std::string error;
    switch (lock.take(folder, kDataLockFile, error)) {
        case vl::FolderLock::Result::Taken:
            return true;
        case vl::FolderLock::Result::HeldElsewhere:
            vl::logError("desktop", "the game is already running on the data folder " + folder +
                                        "; close that copy, or give this one another --data-dir");
            return false;
        case vl::FolderLock::Result::Failed:
            break;
    }
    vl::logError("desktop", error);
    return false;
}

// The root has to be set before the settings file is looked up below it. That file is optional:
// without it, loading is skipped.
void configureFiles(const DesktopOptions& options, const std::string& assetsDir) {
    vl::FileUtils& files = vl::FileUtils::getInstance();
    files.setDefaultRoot(assetsDir);
    if (!options.dataDir.empty()) files.setWritablePath(options.dataDir);
    if (files.isFileExist(kBuildSettingsFile)) loadBuildSettings();
}

// A folder under /tmp for the run, removed with what is in it at the end.
class TemporaryFolder {
  public:
    bool make(std::string& error) {
        char pattern[] = "/tmp/velinora_warp_XXXXXX";
        if (!mkdtemp(pattern)) {
            error = "cannot make a temporary data folder";
            return false;
        }
        path_ = pattern;
        return true;
    }
    ~TemporaryFolder() {
        if (path_.empty()) return;
        vl::KeyValueStore::getInstance().close();
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// Points "server_base" at the configured server, else at the embedded one (started here).
void configureServer(const DesktopOptions& options, const std::string& serverDir, EmbeddedServer& server) {
    // Has to run after configureFiles(), because the value set at the end replaces a "server_base"
    // from the settings file. If the embedded server fails, the run goes on with an empty base.
    std::string base = configuredServerBase(options);
    if (base.empty()) {
        std::string error;
        if (server.start(serverDir, error)) {
            base = server.base();
            vl::log(vl::LogLevel::Info, "desktop", "serving " + serverDir + " at " + base);
        } else {
            vl::logError("desktop", "no embedded server (" + error + "); remote documents will fail");
        }
    }
    vl::Settings::getInstance().set("server_base", base);
}

// The default of 0 seconds still draws one frame, so there is a picture to write.
int writeScreenshotAfter(OffscreenRun& run, const DesktopOptions& options) {
    run.runFor(options.after);
    if (!run.backend().writeScreenshot(options.screenshot)) return 1;
    vl::log(vl::LogLevel::Info, "desktop", "wrote " + options.screenshot);
    return 0;
}

int runOffscreen(vl::SdlBackend& backend, vl::Application& app, const DesktopOptions& options,
                 IdleWaitTransport& network, const OffscreenScript& script) {
    backend.launch(app);
    OffscreenRun run(backend, network);
    return script ? script(run) : writeScreenshotAfter(run, options);
}

}  // namespace

void OffscreenRun::runFor(double seconds) {
    long frames = std::max(1L, std::lround(seconds / vl::SdlBackend::kFrameSeconds));
    for (long i = 0; i < frames; ++i) {
        network_.waitUntilIdle(kNetworkWaitSeconds);
        backend_.waitForWebPages(kNetworkWaitSeconds);
        backend_.frame(vl::SdlBackend::kFrameSeconds);
    }
}

std::string defaultAssetsDir() {
    return runtime::findDataFolders("").assets;
}
std::string defaultServerDir() {
    return runtime::findDataFolders("").server;
}

std::string configuredServerBase(const DesktopOptions& options) {
    if (!options.serverBase.empty()) return options.serverBase;
    // A variable that is set but empty counts as not set.
    if (const char* env = std::getenv("VELINORA_SERVER_BASE"); env && *env) return env;
    // The settings file names the phone's server; the desktop serves its own folder instead.
    return "";
}

int runDesktop(const DesktopOptions& asked, const AppFactory& givenApp, const std::string& assetsDir,
               const std::string& serverDir, const OffscreenScript& script) {
    bool offscreen = !asked.screenshot.empty() || script;
    if (!offscreen && !displayNamed()) {
        vl::logError("desktop",
                     "no display to open the window on (DISPLAY and WAYLAND_DISPLAY are unset); "
                     "to run off-screen, give --screenshot FILE.png [--after SECONDS]");
        return 1;
    }
    if (!asked.replay.empty()) return runReplay(asked, givenApp, assetsDir);
    StoryScene::setWatchingFiles(asked.watch);
    // A warp plays on a temporary player state: the player's own store is never opened.
    DesktopOptions options = asked;
    TemporaryFolder warpState;
    AppFactory makeApp = givenApp;
    if (options.warp) {
        std::string error;
        if (!warpState.make(error)) {
            vl::logError("desktop", error);
            return 1;
        }
        options.dataDir = warpState.path();
        makeApp = [&options] { return makeWarpApp(options.warpChapter, options.warpStory); };
    }
    configureFiles(options, assetsDir);
    vl::FolderLock dataLock;
    if (!lockDataFolder(dataLock)) return 1;
    std::unique_ptr<Recorder> recorder;
    if (!options.record.empty()) {
        recorder = std::make_unique<Recorder>();
        std::string error;
        if (!recorder->open(options.record, error)) {
            vl::logError("desktop", error);
            return 1;
        }
    }
    EmbeddedServer server;
    configureServer(options, serverDir, server);

    auto network = std::make_shared<IdleWaitTransport>(std::make_shared<vl::CurlHttpTransport>());
    vl::HttpClient::getInstance().setTransport(recorder ? recorder->wrap(network) : network);

    int code = 1;
    std::unique_ptr<vl::Application> app;  // outlives the backend, whose end drops the scenes
    {
        vl::SdlBackendOptions backendOptions;
        backendOptions.frame = options.frame;
        backendOptions.offscreen = offscreen;
        backendOptions.fixedStep = recorder != nullptr;
        backendOptions.iconPath = assetsDir + "/image/velinora_icon.png";
        if (options.realWebPages) backendOptions.webPages = vl::SdlBackendOptions::WebPages::Real;
        // A page's own timing and clicks are not part of a recording: a play repeats with panels.
        if (recorder) backendOptions.webPages = vl::SdlBackendOptions::WebPages::Panel;
        vl::SdlBackend backend(backendOptions);
        if (!backend.ok()) {
            vl::logError("desktop", "cannot open the window: " + backend.error());
        } else {
            if (recorder) {
                recorder->begin(options.frame);
                backend.setInputSeam(recorder.get());
            }
            app = makeApp();
            code = offscreen ? runOffscreen(backend, *app, options, *network, script) : backend.run(*app);
            backend.setInputSeam(nullptr);
            if (recorder) recorder->finish(backend.quitRequested());
        }
    }
    // The transport goes (joining its worker) before the server it may still be talking to.
    vl::HttpClient::getInstance().setTransport(nullptr);
    network.reset();
    server.stop();
    return code;
}

}  // namespace desktop
