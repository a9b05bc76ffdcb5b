#pragma once
// The real game on a fresh install, headless, on the virtual clock: an empty store in a temporary
// folder, the shipped assets, the server's documents answered at once by a scripted transport, the
// desktop's stand-ins for the phone's Java side, and the application launched as on a phone. What a
// simulated player does to it goes through the real dispatcher and the application's hooks.
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Log.h"

class AppDelegate;

namespace vl {
class Scene;
class ScriptedHttpTransport;
}  // namespace vl

namespace sim {

struct SimGameOptions {
    std::string assetsDir;         // the game's assets
    std::string serverDir;         // the server's documents (what the scripted transport answers)
    bool version2 = true;          // false: an installation that keeps the version-1 rules
    std::string expTableDocument;  // empty: the shipped table of the rule version
    uint32_t seed = 1;
    double startEpoch = 1767250800;  // 2026-01-01 07:00 UTC
    bool draw = false;               // keep the recording renderer (tests look at what is drawn)
    std::string logFile;             // non-empty: the game's log also goes to this file, with game times
};

struct LogLine {
    vl::LogLevel level;
    std::string tag, message;
};

class SimGame {
  public:
    explicit SimGame(const SimGameOptions& options);
    ~SimGame();
    SimGame(const SimGame&) = delete;
    SimGame& operator=(const SimGame&) = delete;

    // False (and error()) when the install could not be made (no temporary folder, missing documents).
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    vl::HeadlessBackend& backend() { return *backend_; }
    vl::Scene* scene() const;
    // Game seconds since launch.
    double now() const;
    void frames(int count) { backend_->frames(count); }
    // The player leaves the app for `seconds` and comes back: the background and foreground hooks
    // run and the clock jumps, so the rules credit the time away as on a phone.
    void away(double seconds);

    void tapAt(vl::Vec2 world);
    void tap(vl::Node* node);
    void touchDown(vl::Node* node);
    void touchUp() { backend_->touchUp(); }

    // Every log line since launch; errors counted apart.
    const std::vector<LogLine>& log() const { return log_; }
    int errorCount() const { return errors_; }

  private:
    std::string error_;
    std::string folder_;
    std::unique_ptr<vl::HeadlessBackend> backend_;
    std::shared_ptr<vl::ScriptedHttpTransport> transport_;
    std::unique_ptr<AppDelegate> app_;
    std::vector<LogLine> log_;
    int errors_ = 0;
    double away_ = 0;  // game seconds spent away from the app
    std::shared_ptr<std::ofstream> logFile_;

    bool install(const SimGameOptions& options);
};

// The centre of a node in world units.
vl::Vec2 centreOf(vl::Node* node);
std::string readFile(const std::string& path);

}  // namespace sim
