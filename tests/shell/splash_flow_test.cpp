// The splash from launch to the main screen, with the server documents answered by the scripted
// transport at chosen virtual times.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/anim/AnimPackRegistry.h"
#include "engine/core/Clock.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/View.h"
#include "engine/java/DesktopJavaBridge.h"
#include "engine/services/FileUtils.h"
#include "engine/services/HttpClient.h"
#include "engine/services/ScriptedHttpTransport.h"
#include "engine/services/Settings.h"
#include "game/ads/AdManager.h"
#include "game/bonus/CustomDialog.h"
#include "game/main/MainScene.h"
#include "game/shell/AppInfo.h"
#include "game/shell/AssetPaths.h"
#include "game/shell/SplashScene.h"
#include "game/shell/UserData.h"
#include "tests/support/GameFixture.h"

namespace {

const std::string kBase = "http://splash.test";
const std::string kExpUrl = kBase + "/velinora/index_table2.json";
const std::string kAdUrl = kBase + "/velinora/and/adinfo.json";
const std::string kAppUrl = kBase + "/velinora/and/appinfo.json";
// A switch asked for by a poll call shows one frame later; allow a frame more for rounding.
constexpr double kSwitchSlack = 3 * vl::HeadlessBackend::kFrameSeconds;

std::string serverDocument(const std::string& path) {
    std::ifstream in(std::string(vltest::sourceDir()) + "/server" + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class SplashFlowTest : public vltest::GameFixture {
  protected:
    void SetUp() override {
        vltest::GameFixture::SetUp();
        useShippedAssets();
        vl::Settings::getInstance().set("server_base", kBase);
        vl::HttpClient::getInstance().setTransport(transport_);
        auto* director = vl::Director::getInstance();
        director->setView(vl::View::createDesktop("splash test"));
        director->getView()->setDesignResolutionSize(640, 1136, vl::ResolutionPolicy::NoBorder);
    }
    void TearDown() override {
        vl::AnimPackRegistry::getInstance().removeAllPacks();  // the main screen registers its packs
        vl::JavaBridge::setBackend(nullptr);
        vl::HttpClient::getInstance().setTransport(nullptr);
        vltest::GameFixture::TearDown();
    }

    // Launches the splash as the first scene; document times are relative to this moment.
    void launch() {
        t0_ = vl::Clock::nowPrecise();
        splash_ = SplashScene::create();
        ASSERT_NE(splash_, nullptr);
        vl::Director::getInstance()->runWithScene(splash_);
    }
    void respondAt(const std::string& url, double at) {
        transport_->respondAt(url, t0_ + at, 200, serverDocument(url.substr(kBase.size())));
    }
    bool splashOnScreen() const {
        return dynamic_cast<SplashScene*>(vl::Director::getInstance()->getRunningScene()) != nullptr;
    }
    // The splash replaced itself with the scene of the main screen (which may have pushed its
    // prologue over it since).
    static bool mainScreenAtBottom() {
        vl::Scene* bottom = vl::Director::getInstance()->getSceneAt(0);
        if (!bottom) return false;
        for (vl::Node* child : bottom->getChildren())
            if (dynamic_cast<MainScene*>(child)) return true;
        return false;
    }
    // Runs frames until the splash has given way, up to `limit` seconds after launch; answers
    // the time of the first frame without it, or -1 when it stayed.
    double runUntilSwitch(double limit) {
        while (vl::Clock::nowPrecise() - t0_ < limit) {
            harness_->frame();
            if (!splashOnScreen()) return vl::Clock::nowPrecise() - t0_;
        }
        return -1;
    }
    void runUntil(double at) {
        while (vl::Clock::nowPrecise() - t0_ < at) harness_->frame();
    }
    int dialogCount() const {
        int count = 0;
        for (vl::Node* child : splash_->getChildren()) count += child->getName() == CustomDialog::kDialogName;
        return count;
    }

    std::shared_ptr<vl::ScriptedHttpTransport> transport_ = std::make_shared<vl::ScriptedHttpTransport>();
    double t0_ = 0;
    SplashScene* splash_ = nullptr;  // valid while splashOnScreen()
};

TEST_F(SplashFlowTest, BothDocumentsWithinTwoSecondsSwitchAtTheTwoSecondCall) {
    transport_->respondAt(kAppUrl, 0, 200, R"({"share":"第%d章 %d話","star5_review":true})");
    launch();
    respondAt(kExpUrl, 0.4);
    respondAt(kAdUrl, 1.9);

    // All three requests left while the splash was being built, before any frame ran.
    ASSERT_EQ(transport_->requests().size(), 3u);
    EXPECT_EQ(transport_->requests()[0].url, kExpUrl);  // a fresh install takes the second rules
    EXPECT_EQ(transport_->requests()[1].url, kAdUrl);
    EXPECT_EQ(transport_->requests()[2].url, kAppUrl);

    const double switchedAt = runUntilSwitch(20);
    EXPECT_GT(switchedAt, 2.0);
    EXPECT_LE(switchedAt, 2.0 + kSwitchSlack);
    EXPECT_TRUE(mainScreenAtBottom()) << harness_->dump();
    // The application info was read on the way.
    EXPECT_EQ(AppInfo::getShareTemplate(), "第%d章 %d話");
    EXPECT_TRUE(AppInfo::isStar5Review());
}

// The exp table arrives after the ad configuration: the next poll call switches; after the
// sixteenth call (17 s) nothing does.
// The main screen's pictures are decoded while the splash waits: every picture the main screen
// draws in its first frame was asked for before the switch.
TEST_F(SplashFlowTest, MainScreenPicturesArePreparedWhileTheSplashWaits) {
    UserData::getInstance()->setPrologueReadedFlag(true);  // the main screen stays on top
    launch();
    respondAt(kExpUrl, 0.1);
    respondAt(kAdUrl, 0.1);
    transport_->respondAt(kAppUrl, 0, 200, "{}");
    ASSERT_GT(runUntilSwitch(20), 0);
    std::set<std::string> prepared(harness_->renderer().preloaded().begin(),
                                   harness_->renderer().preloaded().end());
    harness_->frame();
    ASSERT_TRUE(mainScreenAtBottom());
    int pictures = 0;
    for (const vl::DrawCommand& drawn : harness_->renderer().commands()) {
        if (drawn.kind != vl::DrawCommand::Kind::Image) continue;
        ++pictures;
        EXPECT_EQ(prepared.count(drawn.path), 1u) << drawn.path << " was not prepared by the splash";
    }
    EXPECT_GT(pictures, 10);
}

struct LateTableCase {
    double tableAt;
    double switchAt;  // -1: the splash stays
};
void PrintTo(const LateTableCase& c, std::ostream* os) {
    *os << "table at " << c.tableAt << " s";
}

class SplashLateTableTest : public SplashFlowTest, public ::testing::WithParamInterface<LateTableCase> {};

TEST_P(SplashLateTableTest, LateExpTableSwitchesAtTheNextCall) {
    const LateTableCase c = GetParam();
    launch();
    respondAt(kAppUrl, 0.1);
    respondAt(kAdUrl, 1.0);
    respondAt(kExpUrl, c.tableAt);

    const double switchedAt = runUntilSwitch(20);
    if (c.switchAt < 0) {
        EXPECT_EQ(switchedAt, -1);
        EXPECT_TRUE(splash_->getLoadExpJson());
        EXPECT_EQ(dialogCount(), 1) << "the poll ended without the switch";
        return;
    }
    EXPECT_GT(switchedAt, c.switchAt);
    EXPECT_LE(switchedAt, c.switchAt + kSwitchSlack);
    EXPECT_TRUE(mainScreenAtBottom()) << harness_->dump();
}

INSTANTIATE_TEST_SUITE_P(PollCalls, SplashLateTableTest,
                         ::testing::Values(LateTableCase{5.5, 6.0}, LateTableCase{16.5, 17.0},
                                           LateTableCase{17.5, -1}));

TEST_F(SplashFlowTest, BuildReportsItsNameCentresThePictureAndChoosesTheRules) {
    std::vector<std::string> screens;
    vl::DesktopJavaBridge::install().setHandler(
        "AnalyticsHelper", "sendScreen", "(Ljava/lang/String;)V",
        [&screens](const std::vector<vl::JavaArg>& args) { screens.push_back(args[0].asString()); });
    const std::string version1Url = kBase + "/velinora/index_table.json";
    for (const std::string& url : {kExpUrl, version1Url, kAdUrl, kAppUrl}) transport_->never(url);
    // "app_version_2" before, story 2 of chapter 0 released, the table asked for, "app_version_2" after
    struct Case {
        bool version2, story2Released;
        std::string tableUrl;
        bool version2After;
    } cases[] = {
        {false, false, kExpUrl, true},
        {false, true, version1Url, false},
        {true, true, kExpUrl, true},
        {true, false, kExpUrl, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tableUrl + (c.version2 ? " from version 2" : " from version 1"));
        UserData::getInstance()->setAppVersion2(c.version2);
        UserData::getInstance()->setReleaseChapterStory(0, 2, c.story2Released);
        screens.clear();
        const size_t sent = transport_->requests().size();
        vl::RefPtr<SplashScene> splash(SplashScene::create());
        ASSERT_NE(splash.get(), nullptr);
        EXPECT_EQ(screens, (std::vector<std::string>{"SplashScene"}));
        ASSERT_EQ(transport_->requests().size(), sent + 3);
        EXPECT_EQ(transport_->requests()[sent].url, c.tableUrl);
        EXPECT_EQ(UserData::getInstance()->getAppVersion2(), c.version2After);
        vl::Node* picture = splash->getChildByName(SplashScene::kSplashSpriteName);
        ASSERT_NE(picture, nullptr);
        const vl::Size window = vl::Director::getInstance()->getVisibleSize();
        EXPECT_EQ(picture->getPosition(), vl::Vec2(window.width / 2, window.height / 2));
        EXPECT_EQ(picture->getAnchorPoint(), vl::Vec2(0.5f, 0.5f));
    }
}

TEST_F(SplashFlowTest, FailedAdConfigurationShowsOneDialogWhoseOKEndsTheApp) {
    launch();
    respondAt(kAppUrl, 0.1);
    respondAt(kExpUrl, 0.3);
    transport_->failAt(kAdUrl, 0.5);
    runUntil(1.0);
    ASSERT_EQ(dialogCount(), 1) << harness_->dump();
    auto* message = harness_->find(std::string(CustomDialog::kDialogName) + "/" + CustomDialog::kMessageName);
    ASSERT_NE(message, nullptr);

    // A second failure while the dialog is up stacks nothing.
    splash_->showErrorDialog();
    harness_->frame();
    EXPECT_EQ(dialogCount(), 1);
    // Without the ad configuration the splash never advances.
    EXPECT_EQ(runUntilSwitch(18), -1);

    vl::Node* ok = harness_->find(std::string(CustomDialog::kDialogName) + "/" + CustomDialog::kOKButtonName);
    ASSERT_NE(ok, nullptr);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::atexit([] {
                if (vl::Director::getInstance()->isEnding()) std::fputs("ended through the engine\n", stderr);
            });
            harness_->tap(ok);
        },
        ::testing::ExitedWithCode(0), "ended through the engine");
}

// Only a failed transfer of the ad configuration is an error: a server answering 503 leaves the
// game without ads, not without a game.
TEST_F(SplashFlowTest, AdServerAnsweringWithAnErrorStatusStillLetsTheGameStart) {
    launch();
    respondAt(kAppUrl, 0.1);
    respondAt(kExpUrl, 0.3);
    transport_->respondAt(kAdUrl, t0_ + 0.5, 503, "<html>Service Unavailable</html>");
    vl::ScopedLogCapture quiet;
    runUntil(1.0);
    EXPECT_EQ(dialogCount(), 0);
    EXPECT_GT(runUntilSwitch(20), 0);
    EXPECT_TRUE(mainScreenAtBottom()) << harness_->dump();
    EXPECT_TRUE(AdManager::getInstance()->getBannerAds().empty());
}

// A failed exp table never lets the splash switch: when the poll ends, the player is told, with
// the dialog whose OK ends the app, rather than left on a splash that will not change.
TEST_F(SplashFlowTest, FailedExpTableShowsTheConnectionErrorWhenThePollEnds) {
    launch();
    respondAt(kAppUrl, 0.1);
    respondAt(kAdUrl, 0.5);
    transport_->failAt(kExpUrl, 0.5);
    vl::ScopedLogCapture quiet;

    runUntil(16.9);
    EXPECT_EQ(dialogCount(), 0) << "not while the poll may still switch";
    EXPECT_EQ(runUntilSwitch(18), -1);
    EXPECT_EQ(dialogCount(), 1) << harness_->dump();
    EXPECT_TRUE(splash_->getLoadAdJson());
    EXPECT_FALSE(splash_->isScheduled(SplashScene::kPollKey));  // the sixteen calls are over

    // The back key still ends the app.
    harness_->back();
    harness_->frame();
    EXPECT_TRUE(vl::Director::getInstance()->hasEnded());
}

}  // namespace
