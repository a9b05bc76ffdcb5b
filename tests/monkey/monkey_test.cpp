// A seeded random player over the whole game, headless: it taps anywhere, holds, slides off, presses
// back, leaves for the background and comes back, waits, gets killed and starts again, while the
// server's answers come on time, late, broken or not at all. After every step it checks what must
// always hold; a failure names the seed and the step, so the run can be repeated exactly.
//
// The suite plays a few seeds for a few minutes of game time each. A long run is the same binary:
//   VELINORA_MONKEY_SEEDS=1-40 VELINORA_MONKEY_SECONDS=3600 ./build/tests/test_monkey
// (seeds as "7", "1,5,9" or "1-40"; game seconds per seed). One seed again: VELINORA_MONKEY_SEEDS=7;
// VELINORA_MONKEY_TRACE=1 prints every step with the screen, the exp and the HP.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/anim/AnimPackRegistry.h"
#include "engine/core/Clock.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/java/DesktopJavaBridge.h"
#include "engine/java/JavaBridge.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/HeadlessAudioEngine.h"
#include "engine/services/HttpClient.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/ScriptedHttpTransport.h"
#include "engine/services/Settings.h"
#include "game/bonus/CustomDialog.h"
#include "game/desktop/DesktopJavaSide.h"
#include "game/rules/ExpManager.h"
#include "game/rules/ExpTable.h"
#include "game/rules/HPManager.h"
#include "game/shell/AppDelegate.h"
#include "game/shell/GameState.h"
#include "game/shell/SplashScene.h"
#include "game/shell/UserData.h"
#include "tests/support/GameFixture.h"
#include "tests/support/Harness.h"

namespace {

namespace fs = std::filesystem;

// SetUp stores this same string as the "server_base" setting, and scriptAnswer puts it in front of
// each path. The two must agree, or the game asks for URLs that have no scripted answer.
const std::string kBase = "http://monkey.test";
// Each launch draws one answer per entry, in this order, so adding or reordering entries shifts
// the random sequence and an old seed no longer replays the same run.
const char* const kDocuments[] = {"/velinora/index_table.json", "/velinora/index_table2.json",
                                  "/velinora/and/adinfo.json", "/velinora/and/appinfo.json"};

// Reads a document from the source tree's server folder. A file that cannot be opened gives an
// empty string, not an error.
std::string serverDocument(const std::string& path) {
    std::ifstream in(std::string(vltest::sourceDir()) + "/server" + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// "7", "1,5,9" or "1-40".
std::vector<uint32_t> seedsFrom(const char* text) {
    // Splits at commas, then treats each item as a range: "1-40" has its dash at index 1, giving 1
    // and 40, while "7" has none and becomes the range 7 to 7. A range whose end is below its
    // start adds nothing, and std::stoul throws on text that does not start with a number.
    std::vector<uint32_t> seeds;
    std::stringstream list(text);
    std::string item;
    while (std::getline(list, item, ',')) {
        size_t dash = item.find('-');
        uint32_t first = static_cast<uint32_t>(std::stoul(item.substr(0, dash)));
        uint32_t last =
            dash == std::string::npos ? first : static_cast<uint32_t>(std::stoul(item.substr(dash + 1)));
        for (uint32_t s = first; s <= last; ++s) seeds.push_back(s);
    }
    return seeds;
}

// Checks the database file through a second, read-only connection. SQLite reports an intact file
// as the single row "ok". The initial text survives if the open fails or no row arrives, so that
// case cannot pass for "ok".
std::string quickCheck(const std::string& path) {
    sqlite3* db = nullptr;
    std::string verdict = "cannot open";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_exec(
            db, "PRAGMA quick_check",
            [](void* out, int, char** values, char**) {
                *static_cast<std::string*>(out) = values[0] ? values[0] : "";
                // Zero tells sqlite3_exec to go on; with several rows of problems, the last one is
                // the verdict.
                return 0;
            },
            &verdict, nullptr);
    }
    sqlite3_close(db);
    return verdict;
}

// How the server answers one document for one launch.
enum class Answer { OnTime, Late, Failed, Malformed, ServerError, Never };
// Indexed by the value of Answer, so the order must match the enum. The names are also the keys
// under which answers are tallied.
const char* const kAnswerNames[] = {"on time", "late", "failed", "malformed", "server error", "never"};

// Where a run is, for a process that ends in the middle of one (the game ending the process is a
// failure that a test would otherwise pass with exit status 0).
std::string gWhere;

// Runs as an exit handler. An empty gWhere means no run was in progress and the exit status
// stands. Otherwise _exit forces status 1, because calling exit again from a handler is undefined;
// it flushes no streams, hence the explicit fflush.
void failIfEndedMidRun() {
    if (gWhere.empty()) return;
    std::fprintf(stderr, "monkey: the process ended during %s\n", gWhere.c_str());
    std::fflush(stderr);
    _exit(1);
}

// One seeded player with its own store folder. Every choice comes from rng_ in call order, so an
// extra, missing or reordered draw changes everything after it for that seed. The folder outlives
// the simulated processes, which is how saved progress passes from one launch to the next.
// Counters and errors are not reset, so an object is meant for one call of play, with the
// accessors read afterwards.
class Monkey {
  public:
    Monkey(uint32_t seed, std::string folder) : seed_(seed), rng_(seed), folder_(std::move(folder)) {}

    // Plays `gameSeconds` of game time; "" when every invariant held, otherwise what broke.
    std::string play(double gameSeconds) {
        // Installed before the first launch so that errors during startup count too. The sink
        // captures this object, so play removes it before returning.
        vl::setLogSink([this](vl::LogLevel level, const std::string& tag, const std::string& message) {
            if (level == vl::LogLevel::Error) errors_.push_back(tag + ": " + message);
        });
        // A fixed start time keeps the game clock independent of the machine's, which a repeatable
        // run needs.
        launch(1767225600.0);
        std::string broken;
        // The static initializer runs once per process, so the exit handler is registered once
        // however many seeds are played.
        static bool guarded = (std::atexit(failIfEndedMidRun), true);
        (void)guarded;
        while (broken.empty() && played() < gameSeconds) {
            ++step_;
            // Set before the action, so that a process ending inside act is reported with the step
            // that caused it.
            gWhere = "seed " + std::to_string(seed_) + " step " + std::to_string(step_);
            remember(act());
            broken = checkInvariants();
        }
        gWhere.clear();
        // checkInvariants looks into the file only on every fiftieth step, so a good run ends with
        // one more deep check. It has to come before shutDown, which closes the store; so does
        // reading the progress below.
        if (broken.empty()) broken = checkStore(true);
        auto& store = vl::KeyValueStore::getInstance();
        progress_ = "chapter " + std::to_string(store.getInt("current_chapter", 0)) + " story " +
                    std::to_string(store.getInt("current_story_number", 1));
        shutDown();
        vl::setLogSink(nullptr);
        if (broken.empty()) return "";
        std::string recent;
        for (const std::string& a : recent_) recent += "\n  " + a;
        return "seed " + std::to_string(seed_) + " step " + std::to_string(step_) + " (game time " +
               std::to_string(played()) + " s): " + broken + "\nlast steps:" + recent;
    }

    int steps() const { return step_; }
    // Game time in frames; time spent in the background or between two runs is not counted.
    double played() const { return played_ + (harness_ ? harness_->elapsed() : 0); }
    int launches() const { return launches_; }
    const std::string& progress() const { return progress_; }
    const std::map<std::string, int>& answers() const { return answersTried_; }

  private:
    // Uniform over 0 to n - 1, so below(5) gives 0 to 4. n must be at least 1.
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    double between(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng_); }
    void remember(const std::string& action) {
        // Only the last 12 actions are kept, for the failure message.
        recent_.push_back(std::to_string(step_) + ": " + action);
        if (recent_.size() > 12) recent_.pop_front();
    }

    // A new process: the store opened again, every singleton fresh, the server's answers drawn.
    void launch(double startTime) {
        // The order matters: the harness takes the start time before scriptAnswer reads the clock
        // for its deadlines, and the transport with its answers is in place before the app starts
        // and can send requests.
        ++launches_;
        harness_ = std::make_unique<vltest::Harness>(vl::Size(720, 1280), startTime);
        vl::HeadlessAudioEngine::install();
        vl::KeyValueStore::getInstance().open(folder_ + "/velinora.db");
        resetGameState();
        bridge::installDesktopJavaSide(vl::DesktopJavaBridge::install());
        transport_ = std::make_shared<vl::ScriptedHttpTransport>();
        vl::HttpClient::getInstance().setTransport(transport_);
        for (const char* path : kDocuments) scriptAnswer(path);
        app_ = std::make_unique<AppDelegate>();
        app_->applicationDidFinishLaunching();
        harness_->frame();
    }

    // The process goes away: killed (nothing runs) or after an orderly end.
    void shutDown() {
        // Banks this run's time before the harness goes. played() adds the live harness to this
        // sum, so its result is the same just before and just after a shutdown.
        if (harness_) played_ += harness_->elapsed();
        app_.reset();
        harness_.reset();  // resets the director, so every scene is gone before the singletons
        vl::AnimPackRegistry::getInstance().removeAllPacks();
        resetGameState();
        vl::HttpClient::getInstance().setTransport(nullptr);
        transport_.reset();
        vl::JavaBridge::setBackend(nullptr);
        vl::AudioEngine::setBackend(nullptr);
        vl::KeyValueStore::getInstance().close();
    }

    void relaunch(double away) {
        // Read before shutDown takes the harness down. The next launch starts `away` seconds after
        // this moment, so game time moves forward across processes.
        const double now = vl::Clock::nowPrecise();
        shutDown();
        launch(now + away);
    }

    // Draws how the server treats one document during this launch and scripts it on the transport.
    // Delays are added to the current game clock, so an answer falls due as the game's time
    // passes.
    void scriptAnswer(const std::string& path) {
        // Percentages in the order of Answer. The loop subtracts weights until the roll fits: 65
        // becomes 15 after OnTime, 3 after Late, and 3 is below 10, so the answer is Failed. The
        // weights must add up to 100, or a high roll would run past the array.
        static const int kWeights[] = {50, 12, 10, 12, 8, 8};
        int roll = below(100), kind = 0;
        while (roll >= kWeights[kind]) roll -= kWeights[kind++];
        const Answer answer = static_cast<Answer>(kind);
        ++answersTried_[kAnswerNames[kind]];
        const std::string url = kBase + path;
        const double now = vl::Clock::nowPrecise();
        const std::string document = serverDocument(path);
        switch (answer) {
            case Answer::OnTime:
                transport_->respondAt(url, now + between(0, 1.5), 200, document);
                break;
            case Answer::Late:
                transport_->respondAt(url, now + between(3, 40), 200, document);
                break;
            case Answer::Failed:
                transport_->failAt(url, now + between(0, 10), "monkey: connection reset");
                break;
            case Answer::Malformed: {
                // Half a document, a document with a web page appended, an empty body, valid JSON
                // with the wrong types, and bytes that are not UTF-8. They arrive with status 200,
                // so only the content shows that something is wrong. The draw below must match the
                // number of bodies.
                const std::string bodies[] = {document.substr(0, document.size() / 2),
                                              document + "\n<html><body>Sign in</body></html>", "",
                                              "{\"table\": 7, \"camouflage\": \"yes\"}", "\xff\xfe garbage"};
                transport_->respondAt(url, now + between(0, 5), 200, bodies[below(5)]);
                break;
            }
            case Answer::ServerError:
                // Unlike Failed, the request itself completes here; the status code carries the
                // failure.
                transport_->respondAt(url, now + between(0, 5), 500, "<html>Internal Server Error</html>");
                break;
            case Answer::Never:
                transport_->never(url);
                break;
        }
    }

    vl::Scene* scene() const { return vl::Director::getInstance()->getRunningScene(); }

    // Visible nodes with a size, drawn on the screen: what a finger can land on.
    std::vector<vl::Node*> touchable() const {
        std::vector<vl::Node*> found;
        std::vector<vl::Node*> todo;
        if (scene()) todo.push_back(scene());
        while (!todo.empty()) {
            vl::Node* node = todo.back();
            todo.pop_back();
            // Skipping before the children are pushed leaves out the whole subtree of a hidden
            // node. A node without a size is no target itself, but its children are still visited.
            if (!node->isVisible()) continue;
            vl::Size size = node->getContentSize();
            if (size.width > 1 && size.height > 1) found.push_back(node);
            for (vl::Node* child : node->getChildren()) todo.push_back(child);
        }
        return found;
    }

    vl::Node* anyNode() {
        std::vector<vl::Node*> nodes = touchable();
        // The empty case must be caught first, since below needs at least one value to choose
        // from.
        return nodes.empty() ? nullptr : nodes[below(static_cast<int>(nodes.size()))];
    }

    vl::Vec2 anyPoint() {
        vl::Size visible = vl::Director::getInstance()->getVisibleSize();
        return vl::Vec2(static_cast<float>(between(0, visible.width)),
                        static_cast<float>(between(0, visible.height)));
    }

    static std::string nameOf(vl::Node* node) {
        return node->getName().empty() ? "(unnamed)" : node->getName();
    }

    // The splash's connection-error dialog ends the process when its OK is tapped: the monkey
    // treats the dialog as the player giving up and starting the app again.
    bool splashErrorShown() const {
        // The cast gives null for any other screen and also when no scene is running, so both
        // count as no dialog.
        auto* splash = dynamic_cast<SplashScene*>(scene());
        return splash && splash->getChildByName(CustomDialog::kDialogName);
    }

    // Plays one random step and returns its description. An ended game or the splash error is
    // handled first, because both need a new launch before any input makes sense.
    std::string act() {
        vl::Director* director = vl::Director::getInstance();
        if (director->hasEnded() || !scene()) {
            relaunch(between(1, 600));
            return "the run had ended: launched again";
        }
        if (splashErrorShown()) {
            relaunch(between(1, 600));
            return "OK on the connection-error dialog: launched again";
        }
        // The thresholds are cumulative percentages: 25 tap a node, 15 tap a point, 15 tap in a
        // burst, 4 hold, 4 slide off, 2 press back and 3 go to the background. Nearly all of the
        // remaining 32 wait.
        const int roll = below(100);
        std::string action;
        if (roll < 25) {
            vl::Node* node = anyNode();
            if (!node) return "nothing to tap";
            // The description is built before the tap, since the tap may remove the node from the
            // scene.
            action = "tap " + nameOf(node);
            harness_->tap(node);
        } else if (roll < 40) {
            vl::Vec2 at = anyPoint();
            action = "tap at " + std::to_string(int(at.x)) + "," + std::to_string(int(at.y));
            harness_->tapAt(at);
        } else if (roll < 55) {
            // A player taps the same place again and again, a frame or a few apart.
            vl::Vec2 at = anyPoint();
            int taps = 10 + below(60);
            action = std::to_string(taps) + " taps at " + std::to_string(int(at.x)) + "," +
                     std::to_string(int(at.y));
            // Gives 10 to 69 taps, and stops as soon as the connection-error dialog appears,
            // because a further tap could hit its OK and end the test process. The next step then
            // relaunches.
            for (int i = 0; i < taps && !splashErrorShown(); ++i) {
                harness_->tapAt(at);
                harness_->frames(1 + below(6));
            }
        } else if (roll < 59) {
            vl::Node* node = anyNode();
            if (!node) return "nothing to hold";
            double seconds = between(0.1, 2);
            action = "hold " + nameOf(node) + " for " + std::to_string(seconds) + " s";
            harness_->pressAndHold(node, seconds);
        } else if (roll < 63) {
            vl::Node* node = anyNode();
            if (!node) return "nothing to slide off";
            action = "slide off " + nameOf(node);
            harness_->slideOff(node);
        } else if (roll < 65) {
            action = "back";
            harness_->back();
        } else if (roll < 68) {
            double away = between(1, 4 * 3600);
            action = "background for " + std::to_string(int(away)) + " s";
            // The clock jumps between the two callbacks without a frame being run, so the game
            // sees up to four hours pass at once and played() does not count them.
            app_->applicationDidEnterBackground();
            vl::Clock::advance(away);
            app_->applicationWillEnterForeground();
        } else if (below(4) == 0 && roll == 68) {
            action = "killed";
            relaunch(between(1, 3600));
        } else {
            // Rolls 68 to 91 give short waits, 92 to 99 long ones of up to 30 seconds, which lets
            // late answers arrive.
            double seconds = roll < 92 ? between(0.05, 3) : between(3, 30);
            action = "wait " + std::to_string(seconds) + " s";
            harness_->step(seconds);
        }
        // One more frame lets the game react to the input before the invariants are checked. After
        // a kill this is already the new harness.
        harness_->frame();
        return action;
    }

    std::string checkInvariants() {
        // The variable must be set and not empty to trace. The scene's first child stands for the
        // screen, and -9 marks a value the store does not hold.
        if (const char* trace = std::getenv("VELINORA_MONKEY_TRACE")) {
            if (*trace && scene()) {
                std::string where = "?";
                if (!scene()->getChildren().empty()) {
                    vl::Node& screen = *scene()->getChildren()[0];
                    where = typeid(screen).name();
                }
                std::printf("%d %s exp %d hp %d | %s\n", step_, where.c_str(),
                            vl::KeyValueStore::getInstance().getInt("current_exp", -9),
                            vl::KeyValueStore::getInstance().getInt("current_hp", -9),
                            recent_.back().c_str());
            }
        }
        if (!errors_.empty()) return "error logged: " + errors_.front();
        vl::Director* director = vl::Director::getInstance();
        // Having no scene is accepted while the game is ending or has ended; act launches it again
        // on the next step.
        if (!director->hasEnded() && !director->isEnding() && !scene()) return "no running scene";
        vl::KeyValueStore& store = vl::KeyValueStore::getInstance();
        const int chapter = store.getInt("current_chapter", 0);
        const int story = store.getInt("current_story_number", 1);
        if (chapter < 0 || chapter > 9) return "stored chapter " + std::to_string(chapter);
        ExpManager* exp = ExpManager::getInstance();
        // Without a built table there is no story count to compare with, as when no usable
        // document has arrived yet.
        if (exp->isTableBuilt()) {
            const int count = exp->getStoryCount(chapter);
            // Chapter 9 may go past its count: 8 stories allow up to 11, 12 stories allow up to
            // 13. In the other chapters the count itself is the limit.
            const int largest = chapter == 9 ? std::max(count + 1, 11) : count;
            if (story < 0 || story > largest)
                return "stored story " + std::to_string(story) + " in chapter " + std::to_string(chapter) +
                       " of " + std::to_string(count) + " stories";
        }
        HPManager* hp = HPManager::getInstance();
        // With getAppVersion2 set and no heart list yet, there is no gauge size to judge by, so
        // the HP check is skipped.
        const bool sized = !UserData::getInstance()->getAppVersion2() || !exp->getHeartList().empty();
        if (sized) {
            // The limit is twice the largest heart value in either list, so a largest value of 170
            // allows HP from 0 to 340. Taking the maximum over all chapters keeps the check
            // independent of the current one.
            int largestGauge =
                2 * *std::max_element(ExpTable::kVersion1Hearts.begin(), ExpTable::kVersion1Hearts.end());
            for (int heart : exp->getHeartList()) largestGauge = std::max(largestGauge, 2 * heart);
            if (hp->getCurrentHP() < 0 || hp->getCurrentHP() > largestGauge)
                return "HP " + std::to_string(hp->getCurrentHP()) + " outside 0.." +
                       std::to_string(largestGauge);
        }
        return checkStore(step_ % 50 == 0);
    }

    std::string checkStore(bool deep) {
        vl::KeyValueStore& store = vl::KeyValueStore::getInstance();
        if (store.backing() != vl::KeyValueStore::Backing::File) return "the store lost its file";
        // Flushing on every check catches a failed write near the step that caused it, and puts
        // pending data in the file before quickCheck reads it through its own connection.
        if (!store.flush()) return "a flush failed";
        if (deep) {
            std::string verdict = quickCheck(folder_ + "/velinora.db");
            if (verdict != "ok") return "store integrity: " + verdict;
        }
        return "";
    }

    uint32_t seed_;
    std::mt19937 rng_;
    std::string folder_;
    int step_ = 0;
    double played_ = 0;
    int launches_ = 0;
    std::map<std::string, int> answersTried_;
    std::string progress_;
    // Filled by the log sink and never cleared, so one logged error ends the run at the next
    // check.
    std::vector<std::string> errors_;
    std::deque<std::string> recent_;
    // Null between shutDown and the next launch, which is why played() and shutDown test it.
    std::unique_ptr<vltest::Harness> harness_;
    std::unique_ptr<AppDelegate> app_;
    std::shared_ptr<vl::ScriptedHttpTransport> transport_;
};

class MonkeyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/velinora_monkey_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        // A fatal failure inside a helper only returns from that helper; the macro makes it end
        // SetUp as well, so the test body does not run without assets.
        ASSERT_NO_FATAL_FAILURE(vltest::GameFixture::useShippedAssets());
        vl::Settings::getInstance().set("server_base", kBase);
    }
    void TearDown() override {
        vltest::GameFixture::forgetAssets();
        fs::remove_all(dir_);
    }
    std::string dir_;
};

TEST_F(MonkeyTest, RandomPlayersKeepEveryInvariant) {
    const char* seedsText = std::getenv("VELINORA_MONKEY_SEEDS");
    const char* secondsText = std::getenv("VELINORA_MONKEY_SECONDS");
    const std::vector<uint32_t> seeds = seedsFrom(seedsText ? seedsText : "1,2,3");
    // By default three seeds of 300 seconds each, or 15 minutes of game time.
    const double seconds = secondsText ? std::atof(secondsText) : 300;
    int totalSteps = 0, totalLaunches = 0;
    double totalTime = 0;
    std::map<std::string, int> answers;
    for (uint32_t seed : seeds) {
        // A folder per seed means each one starts without saved data, so a seed repeated alone
        // plays as it did in the full list.
        const std::string folder = dir_ + "/seed" + std::to_string(seed);
        fs::create_directories(folder);
        Monkey monkey(seed, folder);
        const std::string broken = monkey.play(seconds);
        // EXPECT rather than ASSERT, so a broken seed does not keep the remaining ones from being
        // played and reported.
        EXPECT_EQ(broken, "") << "repeat with VELINORA_MONKEY_SEEDS=" << seed;
        totalSteps += monkey.steps();
        totalTime += monkey.played();
        totalLaunches += monkey.launches();
        for (const auto& [kind, count] : monkey.answers()) answers[kind] += count;
        std::printf("monkey seed %u: %d steps, %.0f s, %d launches, ended at %s\n", seed, monkey.steps(),
                    monkey.played(), monkey.launches(), monkey.progress().c_str());
    }
    std::string tried;
    // The tally shows which kinds of server answer the seeds really drew; a kind that never came
    // up is absent.
    for (const auto& [kind, count] : answers) tried += " " + kind + " " + std::to_string(count) + ",";
    std::printf("monkey: %zu seeds, %d steps, %.0f s of game time, %d launches; server answers:%s\n",
                seeds.size(), totalSteps, totalTime, totalLaunches, tried.c_str());
}

}  // namespace
