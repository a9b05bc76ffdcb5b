#include <stdlib.h>
#include <time.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Director.h"
#include "engine/core/View.h"
#include "engine/java/DesktopJavaBridge.h"
#include "engine/services/FileUtils.h"
#include "engine/services/HttpClient.h"
#include "engine/services/ScriptedHttpTransport.h"
#include "engine/services/Settings.h"
#include "game/rules/HPManager.h"
#include "game/shell/AppDelegate.h"
#include "game/shell/InterstitialSpot.h"
#include "game/shell/SoundManager.h"
#include "game/shell/UserData.h"
#include "tests/support/GameFixture.h"

namespace {

UserData* ud() {
    return UserData::getInstance();
}
vl::Director* director() {
    return vl::Director::getInstance();
}
int now() {
    return static_cast<int>(vl::Clock::now());
}

// Pause and resume of the music, written into the same log as the bridge calls.
class LoggingAudio : public vl::HeadlessAudioEngine {
  public:
    explicit LoggingAudio(std::vector<std::string>* log) : log_(log) {}
    void pause(int id) override {
        log_->push_back("pause");
        HeadlessAudioEngine::pause(id);
    }
    void resume(int id) override {
        log_->push_back("resume");
        HeadlessAudioEngine::resume(id);
    }

  private:
    std::vector<std::string>* log_;
};

// What the shell asked for, in order, each with what held at that moment.
class LifecycleTest : public vltest::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        setenv("TZ", "Asia/Tokyo", 1);
        tzset();
        vl::FileUtils::getInstance().clearSearchPaths();
        // The splash's downloads stay in the test (unanswered, they fail in its own frames), and a
        // player past the prologue's second story keeps the version-1 rules, under which the shell
        // refills the gauge itself at launch.
        vl::HttpClient::getInstance().setTransport(std::make_shared<vl::ScriptedHttpTransport>());
        ud()->setReleaseChapterStory(0, 2, true);
        vl::Settings::getInstance().set("imobile_publisher_id", "31774");
        vl::Settings::getInstance().set("imobile_media_id", "208562");
        vl::Settings::getInstance().set("imobile_spot_id", "547120");
        vl::AudioEngine::setBackend(std::make_unique<LoggingAudio>(&log_));
        auto& javaSide = vl::DesktopJavaBridge::install();
        javaSide.setHandler("NotificationHelper", "setNotification", "(Ljava/lang/String;II)V",
                            [this](const std::vector<vl::JavaArg>& args) {
                                log_.push_back("notify " + std::to_string(args[2].asInt()));
                                leaveTimeAtNotify_.push_back(ud()->getAppLeavetime());
                                animatingAtNotify_.push_back(director()->isAnimating());
                                capAtNotify_.push_back(ud()->getReleaseHP2());
                            });
        InterstitialSpot::setRegistrar(
            [this](const std::string& publisher, const std::string& media, const std::string& spot) {
                log_.push_back("spot " + publisher + " " + media + " " + spot);
                // Everything before the registration is in place by now.
                vl::View* view = director()->getView();
                ASSERT_NE(view, nullptr);
                EXPECT_EQ(view->getTitle(), "ヴェリノーラ");
                EXPECT_FALSE(director()->isDisplayStats());
                EXPECT_EQ(view->getDesignResolutionSize().width, 640);
                EXPECT_EQ(director()->getAnimationInterval(), 1.0 / 60);
                EXPECT_EQ(vl::FileUtils::getInstance().getSearchPaths().size(), 6u);
                EXPECT_EQ(director()->getSceneStackSize(), 1u);
            });
    }
    void TearDown() override {
        vl::HttpClient::getInstance().setTransport(nullptr);
        vl::JavaBridge::setBackend(nullptr);
        vl::Settings::getInstance().clear();
        vl::FileUtils::getInstance().clearSearchPaths();
        unsetenv("TZ");
        tzset();
        GameFixture::TearDown();
    }
    std::vector<std::string> log_;
    std::vector<int> leaveTimeAtNotify_;
    std::vector<bool> animatingAtNotify_;
    std::vector<bool> capAtNotify_;
    AppDelegate app_;
};

TEST_F(LifecycleTest, LaunchRunsItsStepsInOrder) {
    ud()->setReleaseHP2(true);  // granted "never": expires at launch, after the notifications
    ASSERT_TRUE(app_.applicationDidFinishLaunching());
    EXPECT_EQ(log_,
              (std::vector<std::string>{"spot 31774 208562 547120", "notify 1", "notify 2", "notify 3"}));
    EXPECT_EQ(vl::FileUtils::getInstance().getSearchPaths(),
              (std::vector<std::string>{"effect", "image", "fonts", "movie", "sound", "ss5player"}));
    // The refill ran before the notifications; the cap expired after them.
    EXPECT_EQ(leaveTimeAtNotify_.front(), now());
    EXPECT_EQ(capAtNotify_, (std::vector<bool>{true, true, true}));
    EXPECT_FALSE(ud()->getReleaseHP2());
    // The first start counts the whole time since the epoch as time away: the gauge is full (at
    // the doubled size, since the cap expired only after the refill).
    EXPECT_EQ(HPManager::getInstance()->getCurrentHP(), 340);
    EXPECT_EQ(HPManager::getInstance()->getRemaingTime(), 0);
    harness_->frame();
    EXPECT_NE(harness_->scene(), nullptr);
}

TEST_F(LifecycleTest, DesignHeightFollowsTheFrameAspect) {
    // frame in pixels, design height in units
    struct Case {
        float width, height, designHeight;
    } cases[] = {{720, 1280, 1137.7778f}, {1080, 1920, 1137.7778f}, {768, 1024, 853.3333f}};
    for (const Case& c : cases) {
        harness_.reset();
        harness_ = std::make_unique<vltest::Harness>(vl::Size(c.width, c.height));
        vl::FileUtils::getInstance().clearSearchPaths();
        log_.clear();
        AppDelegate app;
        app.applicationDidFinishLaunching();
        vl::View* view = director()->getView();
        EXPECT_FLOAT_EQ(view->getDesignResolutionSize().height, c.designHeight) << c.width;
        EXPECT_EQ(view->getResolutionPolicy(), vl::ResolutionPolicy::NoBorder);
    }
}

// Every launch adds the asset folders; a process that launches again keeps one copy of each (the
// registrar checks the count at every launch too).
TEST_F(LifecycleTest, LaunchingAgainKeepsOneCopyOfEachSearchPath) {
    for (int launch = 0; launch < 100; ++launch) ASSERT_TRUE(app_.applicationDidFinishLaunching()) << launch;
    EXPECT_EQ(vl::FileUtils::getInstance().getSearchPaths(),
              (std::vector<std::string>{"effect", "image", "fonts", "movie", "sound", "ss5player"}));
    vl::FileUtils::getInstance().addSearchPath("image/");
    EXPECT_EQ(vl::FileUtils::getInstance().getSearchPaths().size(), 6u);
}

TEST_F(LifecycleTest, DrawingContextAttributes) {
    vl::View::setGLContextAttrs(vl::GLContextAttrs{0, 0, 0, 0, 0, 0});
    app_.initGLContextAttrs();
    vl::GLContextAttrs attrs = vl::View::getGLContextAttrs();
    EXPECT_EQ((std::vector<int>{attrs.redBits, attrs.greenBits, attrs.blueBits, attrs.alphaBits,
                                attrs.depthBits, attrs.stencilBits}),
              (std::vector<int>{8, 8, 8, 8, 24, 8}));
}

TEST_F(LifecycleTest, Version2LaunchLeavesTheLeaveTimeForTheMainScreen) {
    ud()->setAppVersion2(true);
    ud()->setAppLeaveTime(now() - 6 * 86400);
    int stored = ud()->getAppLeavetime();
    app_.applicationDidFinishLaunching();
    EXPECT_EQ(ud()->getAppLeavetime(), stored);
    EXPECT_EQ(HPManager::getInstance()->getRemaingTime(), -1.0f);  // no refill ran
    EXPECT_EQ(log_.size(), 4u);

    // Away and back before the table arrived: still nothing refilled by the shell.
    app_.applicationDidEnterBackground();
    int left = ud()->getAppLeavetime();
    vl::Clock::advance(3600);
    app_.applicationWillEnterForeground();
    EXPECT_EQ(ud()->getAppLeavetime(), left);
}

// The leave time stays where the launch's refill put it: no frame of the main screen credited the
// time since, so the next refill does.
TEST_F(LifecycleTest, BackgroundKeepsTheLeaveTimeStopsFramesNotifiesThenPauses) {
    app_.applicationDidFinishLaunching();
    const int launchedAt = now();
    SoundManager::getInstance()->playBGM(SoundManager::MainBGM, true);
    HPManager::getInstance()->decrementHP(1.0);
    harness_->step(1.0);
    log_.clear();
    leaveTimeAtNotify_.clear();
    animatingAtNotify_.clear();

    app_.applicationDidEnterBackground();
    EXPECT_EQ(log_, (std::vector<std::string>{"notify 0", "pause"}));
    EXPECT_EQ(leaveTimeAtNotify_, (std::vector<int>{launchedAt}));
    EXPECT_EQ(animatingAtNotify_, (std::vector<bool>{false}));
    uint64_t frames = director()->getTotalFrames();
    harness_->frames(30);
    EXPECT_EQ(director()->getTotalFrames(), frames);  // no frames while away
}

// The back key on the first screen ends the run: the departure steps run on the way out, once.
// The splash's 100 s were credited by no frame, so the leave time stays for the next start.
TEST_F(LifecycleTest, EndingTheRunRunsTheDepartureStepsOnce) {
    app_.applicationDidFinishLaunching();
    const int launchedAt = now();
    SoundManager::getInstance()->playBGM(SoundManager::MainBGM, true);
    HPManager::getInstance()->decrementHP(1.0);
    harness_->step(100.0);
    log_.clear();
    leaveTimeAtNotify_.clear();

    harness_->back();
    EXPECT_EQ(log_, (std::vector<std::string>{"notify 0", "pause"}));
    EXPECT_EQ(leaveTimeAtNotify_, (std::vector<int>{launchedAt}));
    director()->end();
    harness_->frame();
    EXPECT_TRUE(director()->hasEnded());
    EXPECT_EQ(log_.size(), 2u);
}

TEST_F(LifecycleTest, ForegroundRestartsFramesThenRunsTheStartSteps) {
    app_.applicationDidFinishLaunching();
    SoundManager::getInstance()->playBGM(SoundManager::MainBGM, true);
    HPManager::getInstance()->setCurrentHP(70);
    app_.applicationDidEnterBackground();
    vl::Clock::advance(600);
    log_.clear();
    animatingAtNotify_.clear();
    leaveTimeAtNotify_.clear();

    app_.applicationWillEnterForeground();
    EXPECT_EQ(log_, (std::vector<std::string>{"notify 1", "notify 2", "notify 3", "resume"}));
    EXPECT_EQ(animatingAtNotify_.front(), true);
    EXPECT_EQ(leaveTimeAtNotify_.front(), now());
    EXPECT_EQ(HPManager::getInstance()->getCurrentHP(), 120);  // 100 missing, 600 s away
}

}  // namespace
