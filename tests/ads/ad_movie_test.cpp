// Rewarded videos through the desktop's video networks: the confirmation, the rotation of networks
// across requests on a seeded generator, the fallback within a request and the one result each
// request delivers.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/View.h"
#include "engine/java/DesktopJavaBridge.h"
#include "engine/services/HttpClient.h"
#include "engine/services/Random.h"
#include "engine/services/ScriptedHttpTransport.h"
#include "engine/services/Settings.h"
#include "game/ads/AdManager.h"
#include "game/ads/AdMovie.h"
#include "game/ads/sdk/AdColonyAgent.h"
#include "game/bonus/CustomDialog.h"
#include "game/bridge/BridgeClasses.h"
#include "game/bridge/MovieAdHelperCallbacks.h"
#include "game/desktop/DesktopJavaSide.h"
#include "game/desktop/DesktopVideoAd.h"
#include "game/shell/SoundManager.h"
#include "game/shell/SplashScene.h"
#include "tests/support/GameFixture.h"

namespace {

namespace desktop = bridge::desktop;

// An ad configuration whose only non-empty slot is "movie".
std::string adDocument(const std::string& movieMembers) {
    // The members go in without their surrounding braces, so an empty string gives an empty movie
    // list.
    return R"({"camouflage": false, "icon_wall_camo": false, "banner": {}, "icon": {},
               "interstitial": {}, "wall": {}, "movie": {)" +
           movieMembers + "}}";
}

// Takes requests along their whole path: a tap in the confirmation, the choice of a network, the
// desktop's video and the result callback. Each result is appended to results_, so a test can tell
// one delivery from two.
class AdMovieTest : public vltest::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        useShippedAssets();
        auto* director = vl::Director::getInstance();
        director->setView(vl::View::createDesktop("ad movie"));
        scene_ = vl::Scene::create();
        director->runWithScene(scene_);
        harness_->frame();
        bridge::installDesktopJavaSide(vl::DesktopJavaBridge::install());
        // Music has to be playing before a request, or musicPaused() could not show that Play
        // paused it.
        SoundManager::getInstance()->playBGM(SoundManager::MainBGM, true);
        // Some tests call TearDown() and SetUp() in their own body to start over for the next
        // case. The fixture object stays the same then, so results left in this member have to be
        // dropped by hand.
        results_.clear();
    }
    void TearDown() override {
        // The backend is shared by the whole process and would otherwise go on serving later
        // tests.
        vl::JavaBridge::setBackend(nullptr);
        GameFixture::TearDown();
    }

    // The configuration arrives after the singleton was made, as at start.
    AdMovie* movieWith(const std::string& movieMembers, uint32_t seed = 1) {
        AdMovie* movie = AdMovie::getInstance();
        // EXPECT is needed here: a failing ASSERT returns without a value, which a function that
        // returns a pointer cannot do.
        EXPECT_TRUE(AdManager::getInstance()->parse(adDocument(movieMembers)));
        // Seeding comes after parsing and just before the requests, so the draws of the rotation
        // start from a known state.
        vl::Random::seed(seed);
        movie->setResultCallback([this](IncentiveResult r) { results_.push_back(r); });
        return movie;
    }
    static void failNetworks(const std::string& names) {
        // The value is a comma-separated list, as in "unity,applovin"; the empty string lets every
        // network succeed again.
        vl::Settings::getInstance().set(desktop::kFailNetworksSetting, names);
    }

    vl::Node* confirmButton(const char* name) const {
        // Gives null when no dialog is open or it has no such button, which request() reports
        // together with a dump of the scene.
        vl::Node* dialog = scene_->getChildByName(CustomDialog::kDialogName);
        return dialog ? dialog->getChildByName(name) : nullptr;
    }
    // Opens the confirmation for the heart bonus and presses `button`.
    void request(const char* button = CustomDialog::kPlayButtonName) {
        AdMovie::getInstance()->showMoviePlayConfirmDialog(scene_, 0);
        // A failing ASSERT leaves only request(), not the test that called it, so callers go on to
        // check the video or the results themselves.
        ASSERT_NE(confirmButton(button), nullptr) << harness_->dump();
        harness_->tap(confirmButton(button));
    }
    vl::Node* video() const { return scene_->getChildByName(desktop::kVideoAdName); }
    // The extra tenth of a second carries the clock safely past the moment the video ends.
    void watchToTheEnd() { harness_->step(desktop::kVideoAdSeconds + 0.1); }
    bool musicPaused() const {
        return audio_->getState(SoundManager::getInstance()->getBgmId()) == vl::AudioState::Paused;
    }

    vl::ScopedLogCapture log_;
    vl::Scene* scene_ = nullptr;
    std::vector<IncentiveResult> results_;
};

using Results = std::vector<IncentiveResult>;
constexpr IncentiveResult kCompleted = IncentiveResult::MovieCompleted;
constexpr IncentiveResult kFailed = IncentiveResult::MovieFailed;

// Kept apart from AdMovieTest, whose SetUp() installs the desktop's Java side. Here the test
// registers its own recording handlers before anything can call them.
class AdMovieSetUpTest : public vltest::GameFixture {
  protected:
    void TearDown() override {
        vl::JavaBridge::setBackend(nullptr);
        vl::HttpClient::getInstance().setTransport(nullptr);
        GameFixture::TearDown();
    }
};

TEST_F(AdMovieSetUpTest, TheSplashSetsUpAdColonyThenTheThreeJavaNetworksOnce) {
    // The agent is handed over to AdColonyAgent, so it writes into a vector that the test owns.
    // The Java handlers write into the same one, which puts the order across both kinds of network
    // under test.
    struct RecordingAgent : AdColonyAgent {
        explicit RecordingAgent(std::vector<std::string>& calls) : calls(calls) {}
        void configure(const std::string& options, const std::string& app,
                       const std::vector<std::string>& zones, AdColonyAdsListener* listener) override {
            // The listener is recorded as a word, because its address differs from run to run;
            // "listener" means it is the AdMovie singleton.
            calls.push_back("configure " + options + " " + app + " " + joinZoneIds(zones) +
                            (listener == AdMovie::getInstance() ? " listener" : " other"));
        }
        std::vector<std::string>& calls;
    };
    std::vector<std::string> calls;
    AdColonyAgent::setInstance(std::make_unique<RecordingAgent>(calls));
    auto& java = vl::DesktopJavaBridge::install();
    // The signatures are JNI descriptors: one string, two strings and no arguments, each returning
    // nothing.
    for (auto [method, signature] :
         {std::pair<const char*, const char*>{"initUnityAds", "(Ljava/lang/String;)V"},
          {"initChartBoostAds", "(Ljava/lang/String;Ljava/lang/String;)V"},
          {"initAppLovinAds", "()V"}}) {
        // The handler runs long after this loop variable is gone, so it captures its own copy of
        // the name.
        const std::string name = method;
        java.setHandler(bridge::kMovieAdHelper, method, signature, [&calls, name](const auto& args) {
            std::string call = name;
            for (const vl::JavaArg& arg : args) call += " " + arg.asString();
            calls.push_back(call);
        });
    }
    // The values have to be stored before the splash starts. All five differ, so two swapped keys
    // would show in the recorded calls.
    for (auto [key, value] : {std::pair<const char*, const char*>{"adcolony_app_id", "app0123456789abcdef01"},
                              {"adcolony_zone_id", "vz0123456789abcdef01"},
                              {"unity_game_id", "12345"},
                              {"chartboost_app_id", "0123456789abcdef01234567"},
                              {"chartboost_app_signature", "0123456789abcdef0123456789abcdef01234567"}})
        vl::Settings::getInstance().set(key, value);
    // Requests made by the splash go to this transport and not to a server; no answer is scripted.
    auto transport = std::make_shared<vl::ScriptedHttpTransport>();
    vl::HttpClient::getInstance().setTransport(transport);
    vl::Director::getInstance()->setView(vl::View::createDesktop("ad movie set-up"));

    vl::Director::getInstance()->runWithScene(SplashScene::create());
    harness_->frame();
    // Asking for the singleton once more must add no second round of calls; comparing the whole
    // vector would reveal one.
    AdMovie::getInstance();
    EXPECT_EQ(calls,
              (std::vector<std::string>{
                  "configure version:1.0.0 app0123456789abcdef01 vz0123456789abcdef01 listener",
                  "initUnityAds 12345",
                  "initChartBoostAds 0123456789abcdef01234567 0123456789abcdef0123456789abcdef01234567",
                  "initAppLovinAds",
              }));
}

// The shipped settings' keys, signature and gift codes: neither the desktop networks' set-up nor a
// message that happens to quote one (a code typed in, a key in a page address) puts them in the log.
TEST_F(AdMovieTest, NoKeySignatureOrCodeOfTheSettingsReachesTheLog) {
    // Getting the singleton sets the networks up, and log_, which captures from the moment the
    // fixture is built, holds the lines searched below.
    AdMovie::getInstance();
    vl::logWarning("test", "code typed: " + vl::Settings::getInstance().getString("gift_code_1") +
                               ", wall key " + vl::Settings::getInstance().getString("applipromotion_key"));
    // Shows that the set-up did write to the log; without it the absence of the keys would prove
    // nothing.
    EXPECT_NE(log_.text().find("chartboost set up with app id"), std::string::npos) << log_.text();
    int secrets = 0;
    for (const auto& [key, value] : vl::Settings::getInstance().values()) {
        if (!vl::Settings::isSecretKey(key)) continue;
        ++secrets;
        EXPECT_EQ(log_.text().find(value), std::string::npos) << key << " in:\n" << log_.text();
    }
    // Keeps the loop from passing without having compared anything. The number has to be changed
    // along with the shipped settings when a secret key is added or removed.
    EXPECT_EQ(secrets, 8);  // two keys, the signature and five gift codes
    EXPECT_NE(log_.text().find("code typed: <secret>, wall key <secret>"), std::string::npos) << log_.text();
}

TEST_F(AdMovieTest, EachRequestUsesTheNextNetworkAndTheRotationRefillsWhenAllHadTheirTurn) {
    // Whatever the seed, the first two requests use both networks; a fresh draw per request would
    // repeat one for about half of these seeds.
    for (uint32_t seed = 1; seed <= 10; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // Starts over for each seed, so that no half-used rotation carries over from the seed
        // before.
        TearDown();
        SetUp();
        AdMovie* movie = movieWith(R"("adclony": 1, "unity": 1)", seed);
        std::vector<std::string> used;
        for (int i = 0; i < 3; ++i) {
            request();
            ASSERT_NE(video(), nullptr) << "request " << i;
            // Read while the video is on screen, because the name waited for changes as the
            // request goes on.
            used.push_back(movie->getWaitingNetwork());
            EXPECT_TRUE(musicPaused());
            watchToTheEnd();
            EXPECT_EQ(results_.size(), i + 1u);
            SoundManager::getInstance()->resumeBGM();  // as the screens do in their callback
        }
        EXPECT_EQ(results_, Results(3, kCompleted));
        // Compared as sets, since the seed decides which of the two comes first.
        EXPECT_EQ(std::set<std::string>(used.begin(), used.begin() + 2),
                  (std::set<std::string>{"adclony", "unity"}));
        // Each attempt takes its network out of the list: the first request leaves one, the second
        // none, and the third refills it to two and takes one.
        EXPECT_EQ(movie->getWorkingAds().size(), 1u) << "the third request started a fresh rotation";
    }
}

TEST_F(AdMovieTest, AFailedNetworkHandsTheRequestOnAndTheRequestEndsInOneResult) {
    struct Case {
        const char* failing;
        Results expected;
    };
    for (const Case& c : {Case{"unity", {kCompleted}}, Case{"unity,applovin", {kFailed}}}) {
        SCOPED_TRACE(c.failing);
        TearDown();
        SetUp();
        // With this seed the first draw of [0, 4) is not 0, so Unity (weight 3) comes first.
        AdMovie* movie = movieWith(R"("unity": 3, "applovin": 1)", 3);
        failNetworks(c.failing);
        request();
        ASSERT_EQ(movie->getWaitingNetwork(), "unity");
        // The failure is reported on a later frame and not within the tap, so "unity" was still
        // waited for above and this frame moves the request on to "applovin".
        harness_->frame();
        EXPECT_EQ(movie->getWaitingNetwork(), "applovin") << "in the same request";
        EXPECT_TRUE(results_.empty());
        watchToTheEnd();
        // Two more seconds give a stray second result the time to arrive.
        harness_->step(2);
        EXPECT_EQ(results_, c.expected);
    }
    // After every network failed the next request starts from the whole list again.
    results_.clear();
    // Goes on from the last case, in which both networks failed, so the fixture must not be
    // restarted in between.
    failNetworks("");
    request();
    EXPECT_NE(video(), nullptr);
    // The list was refilled to two networks and the running attempt took one out.
    EXPECT_EQ(AdMovie::getInstance()->getWorkingAds().size(), 1u);
    watchToTheEnd();
    EXPECT_EQ(results_, Results{kCompleted});
}

TEST_F(AdMovieTest, ClosingTheVideoEarlyIsThatNetworksFailure) {
    AdMovie* movie = movieWith(R"("chartboost": 1, "unity": 1)");
    request();
    // Kept as a copy, because the name waited for changes as soon as the video is closed.
    const std::string first = movie->getWaitingNetwork();
    harness_->tap(video()->getChildByName(desktop::kVideoAdCloseName));
    ASSERT_NE(video(), nullptr) << "the second network's video";
    EXPECT_NE(movie->getWaitingNetwork(), first);
    EXPECT_TRUE(results_.empty());
    // No network is left after this one, so closing it ends the request with its single result.
    harness_->tap(video()->getChildByName(desktop::kVideoAdCloseName));
    EXPECT_EQ(results_, Results{kFailed});
}

TEST_F(AdMovieTest, CancelDeliversNothingAndLeavesTheMusicPlaying) {
    movieWith(R"("unity": 1)");
    request(CustomDialog::kCancelButtonName);
    // Waits longer than a whole video, so one started in spite of the cancel would have delivered
    // its result by now.
    harness_->step(desktop::kVideoAdSeconds + 1);
    EXPECT_TRUE(results_.empty());
    EXPECT_EQ(video(), nullptr);
    EXPECT_FALSE(musicPaused());
}

TEST_F(AdMovieTest, WithNothingToDrawPlayFailsAtOnce) {
    // Movie list members, and why nothing can be drawn.
    for (const char* members : {"", R"("unity": 0)", R"("unity": 0, "applovin": 0)", R"("mystery": 2)"}) {
        SCOPED_TRACE(members);
        TearDown();
        SetUp();
        // The first three lists have a total of 0. "mystery" can be drawn, but counts as a failed
        // network and leaves nothing else to try.
        movieWith(members);
        request();
        EXPECT_EQ(results_, Results{kFailed}) << "before any frame";
        EXPECT_TRUE(musicPaused()) << "Play paused it; the screen's callback resumes it";
        // Enough time for a whole video passes, to show that the failure is not followed by a
        // second result.
        harness_->step(desktop::kVideoAdSeconds + 1);
        EXPECT_EQ(results_, Results{kFailed});
        EXPECT_FALSE(AdMovie::getInstance()->getFirst());
    }
}

TEST_F(AdMovieTest, ANetworkNameTheGameDoesNotKnowCountsAsThatNetworksFailure) {
    // At 5 to 1 "mystery" is the likely first draw; when it comes up, the request has to pass on
    // to "unity" without delivering a failure.
    AdMovie* movie = movieWith(R"("mystery": 5, "unity": 1)");
    for (int i = 0; i < 2; ++i) {
        request();
        EXPECT_EQ(movie->getWaitingNetwork(), "unity");
        watchToTheEnd();
    }
    EXPECT_EQ(results_, Results(2, kCompleted));
}

TEST_F(AdMovieTest, OnlyTheCallbackSetForARequestHearsItsResult) {
    AdMovie* movie = movieWith(R"("unity": 1, "applovin": 1)");
    request();
    watchToTheEnd();
    Results second;
    // Replaces the callback that filled results_ once that request is over, so results_ has to
    // stay at one entry from here on.
    movie->setResultCallback([&second](IncentiveResult r) { second.push_back(r); });
    request();
    watchToTheEnd();
    EXPECT_EQ(results_, Results{kCompleted});
    EXPECT_EQ(second, Results{kCompleted});
}

TEST_F(AdMovieTest, ReportsNoAttemptWaitsForAreIgnored) {
    AdMovie* movie = movieWith(R"("unity": 1, "applovin": 1)", 5);
    // Calls the bridge's entry point directly, as a report from the Java side would.
    bridge::MovieAdHelper::onUnityAdSuccess();
    EXPECT_TRUE(results_.empty()) << "before any request";

    request();
    // The seed decides which network plays, so the branches below pick the report of the other one
    // for either outcome.
    const std::string playing = movie->getWaitingNetwork();
    // The other network reports while this one's video is on screen.
    if (playing == "unity")
        bridge::MovieAdHelper::onAppLovinAdFailer();
    else
        bridge::MovieAdHelper::onUnityAdFailer();
    EXPECT_EQ(movie->getWaitingNetwork(), playing);
    EXPECT_EQ(movie->getWorkingAds().size(), 1u) << "no second network was started";
    watchToTheEnd();
    // A second report of the finished attempt.
    if (playing == "unity")
        bridge::MovieAdHelper::onUnityAdFailer();
    else
        bridge::MovieAdHelper::onAppLovinAdFailer();
    EXPECT_EQ(results_, Results{kCompleted});

    // The single result from before stays in results_, so a report that still found a receiver
    // would show as a second entry.
    AdMovie::destroyInstance();
    bridge::MovieAdHelper::onUnityAdSuccess();  // no subscription is left behind
    EXPECT_EQ(results_, Results{kCompleted});
}

}  // namespace
