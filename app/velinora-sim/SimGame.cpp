/*
 * Sets up the engine's process-wide services for one simulated run, launches the application on
 * them and passes a player's touches and absences to it. The constructor installs the log sink
 * first, then the player's store, files, settings, backend and scripted server, and only then
 * starts the application, which finds them all in place. The destructor takes this down again and
 * empties the shared services, so that a later run in the same process starts afresh. Because
 * those services are shared, two games must not be alive at once.
 */
#include "app/velinora-sim/SimGame.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/anim/AnimPackRegistry.h"
#include "engine/core/Clock.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/java/DesktopJavaBridge.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/FileUtils.h"
#include "engine/services/HeadlessAudioEngine.h"
#include "engine/services/HttpClient.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/Random.h"
#include "engine/services/ScriptedHttpTransport.h"
#include "engine/services/Settings.h"
#include "game/desktop/DesktopJavaSide.h"
#include "game/shell/AppDelegate.h"
#include "game/shell/GameState.h"
#include "game/shell/UserData.h"

namespace sim {
namespace {

// Stands for the game's server; the scripted transport answers every document at once.
const std::string kServerBase = "http://sim.velinora";

}  // namespace

// A file that cannot be opened gives an empty string, the same as an empty file; install() relies
// on this to notice missing documents.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Half the content size is a point in the node's own space, so it must be converted before it can
// serve as a touch position.
vl::Vec2 centreOf(vl::Node* node) {
    vl::Size s = node->getContentSize();
    return node->convertToWorldSpace(vl::Vec2(s.width / 2, s.height / 2));
}

SimGame::SimGame(const SimGameOptions& options) {
    if (!options.logFile.empty()) {
        // Opened for appending, so the runs that name the same file add to it in turn. If it
        // cannot be opened the run goes on without it, and log_ still receives the lines.
        logFile_ = std::make_shared<std::ofstream>(options.logFile, std::ios::app);
        if (!*logFile_) logFile_.reset();
    }
    // The sink holds this object's address, so it must be removed before the object goes. It is
    // set before install() so that messages from the installation are kept too; until the backend
    // exists there is no game clock to ask, and those lines are written with time 0.
    vl::setLogSink([this](vl::LogLevel level, const std::string& tag, const std::string& message) {
        log_.push_back({level, tag, message});
        if (level == vl::LogLevel::Error) ++errors_;
        if (logFile_) *logFile_ << (backend_ ? now() : 0.0) << " s " << tag << ": " << message << "\n";
    });
    // After a failure there is neither an application nor, as install() stands, a backend: the
    // caller must look at ok() before using frames, touches or now().
    if (!install(options)) return;
    app_ = std::make_unique<AppDelegate>();
    app_->initGLContextAttrs();
    app_->applicationDidFinishLaunching();
}

bool SimGame::install(const SimGameOptions& options) {
    // mkdtemp writes the folder's final name over the X's, so the pattern has to be a writable
    // array and not a string literal.
    char pattern[] = "/tmp/velinora_sim_XXXXXX";
    if (!mkdtemp(pattern)) {
        error_ = "cannot make a temporary folder for the player state";
        return false;
    }
    folder_ = pattern;
    const std::string& assets = options.assetsDir;
    const std::string& server = options.serverDir;
    const std::string tablePath =
        options.version2 ? "/velinora/index_table2.json" : "/velinora/index_table.json";
    std::string table =
        options.expTableDocument.empty() ? readFile(server + tablePath) : options.expTableDocument;
    std::string adInfo = readFile(server + "/velinora/and/adinfo.json");
    std::string appInfo = readFile(server + "/velinora/and/appinfo.json");
    // Checked before the shared services are opened or changed, so a failure leaves just the
    // temporary folder to remove.
    if (table.empty() || adInfo.empty()) {
        error_ = "no server documents under " + server;
        return false;
    }

    vl::KeyValueStore::getInstance().open(folder_ + "/velinora.db");
    resetGameState();
    // The splash keeps the version-1 rules for a player whose second story of the first chapter is
    // released; the first chapter has one story, so the flag changes nothing else.
    if (!options.version2) UserData::getInstance()->setReleaseChapterStory(0, 2, true);

    vl::FileUtils& files = vl::FileUtils::getInstance();
    files.setDefaultRoot(assets);
    files.setWritablePath(folder_);
    files.clearSearchPaths();
    files.clearFilenameAliases();
    files.loadFilenameAliases(assets + "/fonts/aliases.json");
    vl::Settings::getInstance().clear();
    vl::Settings::getInstance().load(assets + "/settings.json");
    // Set after the load, so that it replaces an address the settings file may bring.
    vl::Settings::getInstance().set("server_base", kServerBase);

    backend_ = std::make_unique<vl::HeadlessBackend>(vl::Size(720, 1280), options.startEpoch);
    if (!options.draw) vl::Director::getInstance()->setRenderer(nullptr);
    vl::HeadlessAudioEngine::install();
    vl::Random::seed(options.seed);
    bridge::installDesktopJavaSide(vl::DesktopJavaBridge::install());

    transport_ = std::make_shared<vl::ScriptedHttpTransport>();
    // Read once the backend has been created with its start time, so the answers are stamped with
    // the moment the run begins.
    double t = vl::Clock::nowPrecise();
    transport_->respondAt(kServerBase + tablePath, t, 200, table);
    transport_->respondAt(kServerBase + "/velinora/and/adinfo.json", t, 200, adInfo);
    transport_->respondAt(kServerBase + "/velinora/and/appinfo.json", t, 200, appInfo);
    vl::HttpClient::getInstance().setTransport(transport_);
    return true;
}

SimGame::~SimGame() {
    // The application goes first, while the backend and services it was launched on still stand.
    // The log sink is removed after the services are cleared, so messages from the teardown still
    // reach the log; the backend pointer is already null while the backend is being destroyed,
    // which gives those lines time 0.
    app_.reset();
    backend_.reset();  // drops the scenes
    vl::HttpClient::getInstance().setTransport(nullptr);
    transport_.reset();
    vl::JavaBridge::setBackend(nullptr);
    vl::AudioEngine::setBackend(nullptr);
    vl::AnimPackRegistry::getInstance().removeAllPacks();
    resetGameState();
    vl::KeyValueStore::getInstance().close();
    vl::FileUtils& files = vl::FileUtils::getInstance();
    files.setDefaultRoot("");
    files.clearSearchPaths();
    files.clearFilenameAliases();
    vl::Settings::getInstance().clear();
    vl::setLogSink(nullptr);
    // The name is empty when no folder could be made. The error code form is used because a
    // destructor must not throw over a leftover file.
    if (!folder_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
}

vl::Scene* SimGame::scene() const {
    return vl::Director::getInstance()->getRunningScene();
}

// The backend's own time does not include the jumps made by away(), so they are added: 120 seconds
// played and 3600 away give 3720.
double SimGame::now() const {
    return backend_->elapsed() + away_;
}

// The clock must jump between the two hooks, or the application would see no time pass while in
// the background. The total is raised before the return, so that what the foreground hook logs
// carries the later time.
void SimGame::away(double seconds) {
    app_->enterBackground();
    vl::Clock::advance(seconds);
    away_ += seconds;
    app_->enterForeground();
}

// Press and release follow each other with no frame in between; to hold a touch over frames, use
// touchDown() and touchUp().
void SimGame::tapAt(vl::Vec2 world) {
    backend_->touchDown(world);
    backend_->touchUp();
}

void SimGame::tap(vl::Node* node) {
    if (node) tapAt(centreOf(node));
}

void SimGame::touchDown(vl::Node* node) {
    if (node) backend_->touchDown(centreOf(node));
}

}  // namespace sim
