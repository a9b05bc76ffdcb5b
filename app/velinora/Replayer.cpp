/*
 * Runs a whole replay and turns its outcome into an exit code. It reads the recording, prepares a
 * data folder with the recorded settings and state, hooks the seam and the transport in, and steps
 * frames until the recording ends or the game diverges. The order matters: state, settings,
 * transport, clock and seed are all set before the game is made, so that its first steps already
 * see them. At the end the shared services are released before the local objects they point to go
 * away.
 */
#include "app/velinora/Replayer.h"

#include <stdlib.h>

#include <filesystem>

#include "app/runtime/BuildInfo.h"
#include "app/velinora/Recording.h"
#include "app/velinora/ReplaySeam.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/services/FileUtils.h"
#include "engine/services/HttpClient.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/Random.h"
#include "engine/services/Settings.h"

namespace desktop {
namespace {

// The exit code when the recording or its folder cannot be used; 1 stands for a window that did
// not open or a screenshot that failed.
constexpr int kUnusable = 2;

// The folder the replayed player state lives in; a temporary one goes away with this object.
class ReplayFolder {
  public:
    // Without a folder asked for, makes a temporary one; otherwise creates the one named, and
    // refuses it if it already holds a store, which the restored state would mix with.
    bool make(const std::string& asked, std::string& error) {
        if (asked.empty()) {
            // An array and not a pointer to a literal, because mkdtemp writes the chosen name over
            // the X's.
            char pattern[] = "/tmp/velinora_replay_XXXXXX";
            if (!mkdtemp(pattern)) {
                error = "cannot make a temporary data folder";
                return false;
            }
            path_ = pattern;
            temporary_ = true;
            return true;
        }
        std::error_code ec;
        std::filesystem::create_directories(asked, ec);
        if (std::filesystem::exists(asked + "/velinora.db")) {
            error = "a replay starts from the recorded player state; " + asked + " already holds one";
            return false;
        }
        path_ = asked;
        return true;
    }
    ~ReplayFolder() {
        // A folder the user named stays, with the state the replay left in it.
        if (!temporary_) return;
        // With an error code remove_all reports a failure there, where throwing from a destructor
        // would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }
    bool temporary() const { return temporary_; }

  private:
    std::string path_;
    bool temporary_ = false;
};

// Fills the store through its typed setters, so an item of kind "int" and value "-7" becomes the
// number -7. storableValue has already checked the bool and int texts, so the conversion stays
// within 32 bits.
void restoreState(const Recording& recording, const std::string& folder) {
    vl::KeyValueStore& store = vl::KeyValueStore::getInstance();
    store.open(folder + "/velinora.db");
    for (const auto& item : recording.state) {
        if (item.kind == "bool") store.setBool(item.key, item.value == "1");
        if (item.kind == "int") store.setInt(item.key, int32_t(std::strtol(item.value.c_str(), nullptr, 10)));
        if (item.kind == "string") store.setString(item.key, item.value);
    }
    store.flush();
}

void configure(const Recording& recording, const std::string& assetsDir, const std::string& folder) {
    vl::FileUtils& files = vl::FileUtils::getInstance();
    files.setDefaultRoot(assetsDir);
    files.setWritablePath(folder);
    vl::Settings& settings = vl::Settings::getInstance();
    if (files.isFileExist("settings.json")) settings.load("settings.json");
    // Set after settings.json is loaded, so that the recorded value wins where both have a key.
    for (const auto& [key, value] : recording.settings) settings.set(key, value);
}

// Frames of 1/60 s until the recording ends, paced to real time in a window. The backend's own loop
// is not used: a window that goes away there waits for the player, and the player has no say here.
void playFrames(vl::SdlBackend& backend, const ReplaySeam& seam, bool paced) {
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    while (!backend.quitRequested() && !seam.diverged()) {
        Uint64 start = SDL_GetPerformanceCounter();
        backend.frame(vl::SdlBackend::kFrameSeconds);
        // What is left of the frame's 1/60 s: after 5 ms of work about 11.67 ms remain, and
        // SDL_Delay gets 11. A frame that ran over gives a negative wait, which must not reach the
        // unsigned cast.
        double wait = vl::SdlBackend::kFrameSeconds - double(SDL_GetPerformanceCounter() - start) / frequency;
        if (paced && wait > 0) SDL_Delay(Uint32(wait * 1000));
    }
}

int play(vl::SdlBackend& backend, vl::Application& app, ReplaySeam& seam, const Recording& recording,
         const DesktopOptions& options, bool offscreen) {
    backend.launch(app);
    playFrames(backend, seam, !offscreen);
    if (seam.diverged()) {
        vl::log(vl::LogLevel::Info, "replay", "stopped after " + std::to_string(seam.frame()) + " frames");
        return kReplayDiverged;
    }
    vl::log(vl::LogLevel::Info, "replay", "played " + std::to_string(seam.frame()) + " frames");
    // Taken before the end() below, while the game still shows its last frame. Without a path
    // there is nothing to write and it counts as done.
    bool shot = options.screenshot.empty() || backend.writeScreenshot(options.screenshot);
    // A play that ended with the window closed ends the same way: the game leaves for the background.
    if (recording.closed) vl::Director::getInstance()->end();
    return shot ? 0 : 1;
}

}  // namespace

int runReplay(const DesktopOptions& options, const AppFactory& makeApp, const std::string& assetsDir) {
    Recording recording;
    std::string error;
    ReplayFolder folder;
    // The recording is read first, so a bad one leaves no folder behind.
    if (!readRecording(options.replay, recording, error) || !folder.make(options.dataDir, error)) {
        vl::logError("replay", error);
        return kUnusable;
    }
    if (recording.build != velinoraBuildId())
        vl::logWarning("replay",
                       "this recording was " + recordedBy(recording) +
                           ": another build may play it "
                           "differently, and a replay that no longer matches stops where it differs");
    configure(recording, assetsDir, folder.path());
    restoreState(recording, folder.path());

    // Declared before the transport and the backend, which both point to it, so it is destroyed
    // after them.
    ReplaySeam seam(recording);
    auto transport = std::make_shared<ReplayTransport>(recording, seam);
    // In place before the game is made, so that even a request sent during launch gets its
    // recorded answer.
    vl::HttpClient::getInstance().setTransport(transport);

    int code = 1;
    bool offscreen = !options.screenshot.empty();
    std::unique_ptr<vl::Application> app;  // outlives the backend, whose end drops the scenes
    {
        vl::SdlBackendOptions backendOptions;
        backendOptions.frame = recording.frame;
        backendOptions.offscreen = offscreen;
        backendOptions.fixedStep = true;
        backendOptions.webPages = vl::SdlBackendOptions::WebPages::Panel;  // as the recording had them
        vl::SdlBackend backend(backendOptions);
        if (!backend.ok()) {
            vl::logError("replay", "cannot open the window: " + backend.error());
        } else {
            // The last steps before the game is made, so that whatever it draws or reads of the
            // time at launch follows the recording.
            vl::Clock::set(recording.start);
            vl::Random::seed(recording.seed);
            backend.setInputSeam(&seam);
            app = makeApp();
            code = play(backend, *app, seam, recording, options, offscreen);
            backend.setInputSeam(nullptr);
        }
    }
    vl::HttpClient::getInstance().setTransport(nullptr);
    vl::KeyValueStore::getInstance().flush();
    // Closed before returning, since the folder's destructor then deletes the database file.
    if (folder.temporary()) vl::KeyValueStore::getInstance().close();
    return code;
}

}  // namespace desktop
