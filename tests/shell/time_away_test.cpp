// Runs of the whole game on one store: launches through the shell, the splash with the server
// answering or not, the main screen covered and uncovered, background and foreground, orderly ends.
// Every second of real time between the first launch and the end is credited to the heart gauge
// once, whatever the order of those steps.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/anim/AnimPackRegistry.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Director.h"
#include "engine/services/HttpClient.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/ScriptedHttpTransport.h"
#include "engine/services/Settings.h"
#include "game/main/MainScene.h"
#include "game/rules/ExpManager.h"
#include "game/rules/HPManager.h"
#include "game/shell/AppDelegate.h"
#include "game/shell/UserData.h"
#include "tests/support/GameFixture.h"

namespace {

// The setting "server_base" and the addresses registered on the scripted transport are both built
// from this, so a request from the game finds its scripted answer.
const std::string kBase = "http://runs.test";
// Each path serves twice: after kBase it is the address the game asks for, and after the source
// folder's "/server" it is the file that holds the answer.
const char* const kDocuments[] = {"/velinora/index_table.json", "/velinora/index_table2.json",
                                  "/velinora/and/adinfo.json", "/velinora/and/appinfo.json"};
// The moment the player left, in the seconds vl::Clock counts. It is a whole number that fits an
// int, so the cast in emptyGaugeAt loses nothing.
constexpr double kStart = 1767225600.0;

// A file that cannot be opened gives an empty string and no failure here.
std::string serverDocument(const std::string& path) {
    std::ifstream in(std::string(vltest::sourceDir()) + "/server" + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

UserData* store() {
    return UserData::getInstance();
}

// What happens, in order. Waits run frames while the game is on screen and only move the clock
// while it is in the background or not running.
enum class Step { Wait, Launch, LaunchOffline, Cover, Uncover, Background, Foreground, End };
// Only Wait reads the seconds; the other steps leave them at 0.
struct Action {
    Step step;
    double seconds = 0;
};

// Plays a list of actions against one store file in dir_, across several runs of the game in the
// same test program. A run exists while harness_ is set. Between runs harness_ is null, the store
// is closed and clock_ carries the time, so what one run hands to the next is the file and the
// clock.
class TimeAwayTest : public vltest::GameFixture {
  protected:
    // Leaves the state that stopProcess leaves, no harness and a closed store, so that
    // emptyGaugeAt and startProcess can open the file themselves.
    void SetUp() override {
        GameFixture::SetUp();
        harness_.reset();
        vl::KeyValueStore::getInstance().close();
    }
    // Gives the base fixture back the open store and the harness that SetUp took from it, before
    // its own teardown runs.
    void TearDown() override {
        stopProcess();
        vl::KeyValueStore::getInstance().open(dir_ + "/velinora.db");
        harness_ = std::make_unique<vltest::Harness>();
        GameFixture::TearDown();
    }

    // A player past the prologue and the tutorials with an empty gauge, who left at kStart.
    void emptyGaugeAt(double when, bool version2) {
        vl::KeyValueStore::getInstance().open(dir_ + "/velinora.db");
        store()->setAppVersion2(version2);
        if (!version2) store()->setReleaseChapterStory(0, 2, true);  // keeps the first rules
        store()->setPrologueReadedFlag(true);
        for (int kind = 1; kind <= 5; ++kind) setTutorialSeen(kind);
        store()->setCurrentHP(0);
        store()->setAppLeaveTime(static_cast<int>(when));
        // Closed again because startProcess opens the file itself, as a newly started game would.
        vl::KeyValueStore::getInstance().close();
        // The next run starts from the leave time. A Wait of 600 before the first launch makes
        // that run start at when + 600.
        clock_ = when;
    }

    // Any kind outside 1 to 4 marks the fifth tutorial; the one caller passes 1 to 5.
    static void setTutorialSeen(int kind) {
        switch (kind) {
            case 1:
                store()->setTutorial1EndFlag(true);
                break;
            case 2:
                store()->setTutorial2EndFlag(true);
                break;
            case 3:
                store()->setTutorial3EndFlag(true);
                break;
            case 4:
                store()->setTutorial4EndFlag(true);
                break;
            default:
                store()->setTutorial5EndFlag(true);
                break;
        }
    }

    // A new process at the current time; with `online` the server answers at once, otherwise the
    // documents fail and the splash stays.
    void startProcess(bool online) {
        // The new run takes up the time where the last one stopped, plus the waits since then.
        harness_ = std::make_unique<vltest::Harness>(vl::Size(720, 1280), clock_);
        audio_ = &vl::HeadlessAudioEngine::install();
        // A failed ASSERT returns from this helper only and run() goes on with its next action.
        // The tests' own checks at the end still apply.
        ASSERT_TRUE(vl::KeyValueStore::getInstance().open(dir_ + "/velinora.db"));
        resetGameState();
        useShippedAssets();
        vl::Settings::getInstance().set("server_base", kBase);
        transport_ = std::make_shared<vl::ScriptedHttpTransport>();
        // Answers are due at clock_, the time the harness has just started with, so none of them
        // keeps the splash waiting.
        for (const char* path : kDocuments) {
            if (online)
                transport_->respondAt(kBase + path, clock_, 200, serverDocument(path));
            else
                transport_->failAt(kBase + path, clock_, "offline");
        }
        // The transport and the server address are in place before the app is created, so its
        // first requests already meet the script.
        vl::HttpClient::getInstance().setTransport(transport_);
        app_ = std::make_unique<AppDelegate>();
        ASSERT_TRUE(app_->applicationDidFinishLaunching());
        harness_->frame();
        if (online) runUntilMainScreen();
    }

    // Looks before each frame, so a screen that is already there costs no waiting. After 600
    // frames without one the run counts as failed.
    void runUntilMainScreen() {
        for (int i = 0; i < 600 && !mainScreen(); ++i) harness_->frame();
        ASSERT_NE(mainScreen(), nullptr) << "the main screen never came";
        harness_->frame();
    }

    void stopProcess() {
        // Without a run there is nothing to stop, so Launch after End, the start of each case and
        // TearDown can all call this.
        if (!harness_) return;
        // Read while the harness still exists; from here until the next start clock_ is the only
        // record of the time.
        clock_ = vl::Clock::nowPrecise();
        app_.reset();
        harness_.reset();
        vl::AnimPackRegistry::getInstance().removeAllPacks();
        resetGameState();
        // The client lets go of the transport before the test drops its own reference.
        vl::HttpClient::getInstance().setTransport(nullptr);
        transport_.reset();
        vl::AudioEngine::setBackend(nullptr);
        vl::KeyValueStore::getInstance().close();
    }

    // Looks at the bottom of the scene stack, so a covered main screen is found too. MainScene is
    // a child of that scene and not the scene itself; the result is null on an empty stack or
    // while another screen such as the splash is there.
    static MainScene* mainScreen() {
        vl::Scene* bottom = vl::Director::getInstance()->getSceneAt(0);
        if (!bottom) return nullptr;
        for (vl::Node* child : bottom->getChildren())
            if (auto* screen = dynamic_cast<MainScene*>(child)) return screen;
        return nullptr;
    }

    void run(const std::vector<Action>& actions) {
        for (const Action& a : actions) {
            switch (a.step) {
                case Step::Wait:
                    // A covered main screen still gets frames here, because the game itself is in
                    // the foreground. In the background, or once the director has ended, the clock
                    // moves with no frame run; with no run at all, only clock_ moves.
                    if (harness_ && !vl::Application::getInstance()->isInBackground() &&
                        !vl::Director::getInstance()->hasEnded()) {
                        harness_->step(a.seconds);
                    } else if (harness_) {
                        vl::Clock::advance(a.seconds);
                    } else {
                        clock_ += a.seconds;
                    }
                    break;
                case Step::Launch:
                    // After an End this returns at once. Without one the old run is dropped with
                    // no call to end(), unlike an orderly end.
                    stopProcess();
                    startProcess(true);
                    break;
                case Step::LaunchOffline:
                    stopProcess();
                    startProcess(false);
                    break;
                case Step::Cover:
                    // An empty scene is enough to cover the main screen, which stays at the bottom
                    // of the stack.
                    vl::Director::getInstance()->pushScene(vl::Scene::create());
                    harness_->frame();
                    break;
                case Step::Uncover:
                    vl::Director::getInstance()->popScene();
                    harness_->frame();
                    break;
                case Step::Background:
                    // No frame follows, unlike the other steps on a live run, because the game
                    // gets none in the background.
                    vl::Application::getInstance()->enterBackground();
                    break;
                case Step::Foreground:
                    vl::Application::getInstance()->enterForeground();
                    harness_->frame();
                    break;
                case Step::End:
                    vl::Director::getInstance()->end();
                    // One frame after end(), before stopProcess takes the game apart.
                    harness_->frame();
                    stopProcess();
                    break;
            }
        }
    }

    // The time the next run starts at. While a run is alive vl::Clock has the true time and this
    // is out of date until stopProcess copies it back.
    double clock_ = kStart;
    std::unique_ptr<AppDelegate> app_;
    std::shared_ptr<vl::ScriptedHttpTransport> transport_;
};

// Each case begins with an empty gauge at kStart and has to finish with a main screen in place,
// since the gauge is read at that point.
TEST_F(TimeAwayTest, EverySecondFromTheLastLeaveIsCreditedOnceWhateverCameBetween) {
    using S = Step;
    struct Case {
        const char* name;
        bool version2;
        std::vector<Action> actions;
    } cases[] = {
        {"covered, background, foreground, uncovered",
         false,
         {{S::Launch}, {S::Cover}, {S::Wait, 600}, {S::Background}, {S::Foreground}, {S::Uncover}}},
        {"covered on both sides of a background",
         false,
         {{S::Launch},
          {S::Cover},
          {S::Wait, 200},
          {S::Background},
          {S::Wait, 200},
          {S::Foreground},
          {S::Wait, 200},
          {S::Uncover}}},
        {"visible through a background",
         false,
         {{S::Launch}, {S::Background}, {S::Wait, 600}, {S::Foreground}}},
        {"ended while covered", false, {{S::Launch}, {S::Cover}, {S::Wait, 600}, {S::End}, {S::Launch}}},
        {"ended while visible", false, {{S::Launch}, {S::Wait, 300}, {S::End}, {S::Wait, 300}, {S::Launch}}},
        {"the first rules: left at the splash",
         false,
         {{S::Wait, 600}, {S::LaunchOffline}, {S::Background}, {S::Wait, 600}, {S::End}, {S::Launch}}},
        {"the second rules: left at the splash",
         true,
         {{S::Wait, 1200}, {S::LaunchOffline}, {S::Background}, {S::End}, {S::Wait, 60}, {S::Launch}}},
        {"the second rules: back from the splash",
         true,
         {{S::Wait, 600},
          {S::LaunchOffline},
          {S::Background},
          {S::Wait, 600},
          {S::Foreground},
          {S::End},
          {S::Launch}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stopProcess();
        // The store was closed by stopProcess, or by SetUp in the first round, so its file can go
        // and no case sees hearts or leave times from the one before.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        emptyGaugeAt(kStart, c.version2);
        run(c.actions);
        ASSERT_NE(mainScreen(), nullptr);
        // Taken from the game's clock and not from the sum of the waits, so the frames spent on
        // launching and switching count as well. A wait of 600 s alone expects 50.5 and accepts 49
        // to 52, while crediting it twice would give about 100.
        const double credited = vl::Clock::nowPrecise() - kStart;
        // A point for each 12 s, the one in progress counted at once; a second of rounding at a switch.
        EXPECT_NEAR(HPManager::getInstance()->getCurrentHP(), credited / 12 + 0.5, 1.5) << credited << " s";
    }
}

TEST_F(TimeAwayTest, AClockSetBackBetweenRunsGivesNoFreeRefill) {
    using S = Step;
    emptyGaugeAt(kStart, false);
    run({{S::Launch}, {S::End}});
    clock_ = kStart - 86400;  // a day earlier by the device's clock
    run({{S::Launch}, {S::End}});
    // From the second run to this one the clock jumps by a day and a minute. Credited in full,
    // 86460 s at 12 s a point would be 7205 points.
    clock_ = kStart + 60;
    run({{S::Launch}});
    // The minute since the first run and the seconds the runs were on screen: not a full gauge.
    EXPECT_GE(HPManager::getInstance()->getCurrentHP(), 5);
    // The minute alone is worth 60 / 12 = 5 points, the lower bound; the three above it leave room
    // for the time on screen.
    EXPECT_LE(HPManager::getInstance()->getCurrentHP(), 8);
}

// A run that never reached the main screen is no return of the player.
TEST_F(TimeAwayTest, TheFiveDayBonusWaitsForARunThatReachesTheMainScreen) {
    using S = Step;
    emptyGaugeAt(kStart, false);
    // Six days is 518400 s, past the five days of the bonus.
    clock_ = kStart + 6 * 86400;
    // The offline run ends at the splash and must not use up the six days: the chapter goes from 0
    // to 1 only if the later launch still sees the long absence.
    run({{S::LaunchOffline}, {S::Wait, 5}, {S::End}, {S::Wait, 60}, {S::Launch}});
    EXPECT_EQ(ExpManager::getInstance()->getCurrentChapter(), 1) << "released after six days";
    // This return comes after about a minute, so a second release would show as chapter 2.
    run({{S::Wait, 5}, {S::End}, {S::Wait, 60}, {S::Launch}});
    EXPECT_EQ(ExpManager::getInstance()->getCurrentChapter(), 1) << "once";
}

}  // namespace
