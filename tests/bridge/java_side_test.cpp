#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "engine/core/Log.h"
#include "engine/java/JniBridge.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Settings.h"
#include "game/bridge/BridgeClasses.h"
#include "game/shell/Analytics.h"
#include "game/shell/AndroidEntry.h"
#include "game/shell/Notification.h"
#include "game/shell/SoundManager.h"
#include "tests/bridge/EmbeddedJvm.h"
#include "tests/support/GameFixture.h"
#include "tests/support/Harness.h"

namespace {

constexpr char kCallRecord[] = "jp/velinora/bridge/CallRecord";
constexpr char kNativeCallbacks[] = "jp/velinora/bridgetest/NativeCallbacks";

// The game against the bridge classes of our package in a real VM.
class JavaSideTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(vltest::embeddedJvm(), nullptr);
        vl::JniBridge::attach(vltest::embeddedJvm(), bridge::kPackage);
        vltest::callJavaString(kCallRecord, "take");
    }
    void TearDown() override {
        EXPECT_FALSE(vltest::jniEnv()->ExceptionCheck()) << "an exception was left pending";
        vl::JavaBridge::setBackend(nullptr);
        vl::Settings::getInstance().clear();
    }
};

TEST_F(JavaSideTest, EveryCallReachesItsBridgeMethodWithItsArguments) {
    Analytics::sendScreenName("メイン画面");
    Analytics::sendEvent("ボーナス", "タップ2倍", "動画🎬", 37);
    Analytics::sendEventAWS("story_open", "chapter_3");
    Notification::setNotification("ハートゲージが満タンになったよ。私の記憶を一緒に・・・。", 2040, 0);
    // A wrong class, method name or signature would have made its call a silent no-op and left a gap.
    EXPECT_EQ(
        vltest::callJavaString(kCallRecord, "take"),
        "AnalyticsHelper.sendScreen|メイン画面\n"
        "AnalyticsHelper.sendEvent|ボーナス|タップ2倍|動画🎬|37\n"
        "AnalyticsHelper.sendEventAWS|story_open|chapter_3\n"
        "NotificationHelper.setNotification|ハートゲージが満タンになったよ。私の記憶を一緒に・・・。|2040|0");
}

// The phone's init hook: one debug line, one delegate for the process, the build's settings read
// from the assets, and the VM handed to the bridge, after which calls reach the Java side.
TEST_F(JavaSideTest, AndroidInitHookLoadsTheSettingsAndHandsTheVmToTheBridge) {
    vl::JavaBridge::setBackend(nullptr);
    vl::FileUtils::getInstance().setDefaultRoot(std::string(vltest::sourceDir()) + "/assets");
    vl::ScopedLogCapture log;
    AppDelegate* delegate = androidAppInit(vltest::jniEnv());
    vl::FileUtils::getInstance().setDefaultRoot("");
    EXPECT_NE(delegate, nullptr);
    EXPECT_EQ(log.count(), 1);
    EXPECT_NE(log.text().find("main"), std::string::npos) << log.text();
    // What the launch then registers and requests: the spot's ids and a server a phone can reach.
    const vl::Settings& settings = vl::Settings::getInstance();
    EXPECT_TRUE(std::regex_match(settings.getString("imobile_publisher_id"), std::regex("[0-9]{5}")));
    EXPECT_TRUE(std::regex_match(settings.getString("imobile_spot_id"), std::regex("[0-9]{6}")));
    EXPECT_TRUE(std::regex_match(settings.getString("server_base"), std::regex("https://[a-z0-9.-]+")))
        << settings.getString("server_base");
    Analytics::sendScreenName("スプラッシュ");
    EXPECT_EQ(vltest::callJavaString(kCallRecord, "take"), "AnalyticsHelper.sendScreen|スプラッシュ");
    EXPECT_EQ(androidAppInit(vltest::jniEnv()), delegate);
}

TEST_F(JavaSideTest, AnalyticsIdsComeFromTheSettingsOfTheBuild) {
    ASSERT_TRUE(vl::Settings::getInstance().load(std::string(vltest::sourceDir()) + "/assets/settings.json"));
    const std::string metapsId = vltest::callJavaString(kNativeCallbacks, "metapsId");
    const std::string googleId = vltest::callJavaString(kNativeCallbacks, "googleAnalyticsId");
    EXPECT_EQ(metapsId, vl::Settings::getInstance().getString("metaps_id"));
    EXPECT_EQ(googleId, vl::Settings::getInstance().getString("google_analytics_id"));
    // The forms the services accept: 52 of lowercase letters and digits with five hyphens; "UA-" ids.
    EXPECT_TRUE(std::regex_match(metapsId, std::regex("[a-z0-9-]{52}"))) << metapsId;
    EXPECT_EQ(std::count(metapsId.begin(), metapsId.end(), '-'), 5) << metapsId;
    EXPECT_TRUE(std::regex_match(googleId, std::regex("[A-Z]{2}-[0-9]{8}-[0-9]{2}"))) << googleId;

    // Read at each call, so a run-time override reaches the Java side.
    vl::Settings::getInstance().set("google_analytics_id", "UA-00000001-02");
    EXPECT_EQ(vltest::callJavaString(kNativeCallbacks, "googleAnalyticsId"), "UA-00000001-02");
}

// The music callbacks act on the game's sound manager, so they need the fresh install of a game test.
class JavaMusicCallbacksTest : public vltest::GameFixture {};

TEST_F(JavaMusicCallbacksTest, PauseAndResumeFromJavaReachTheBackgroundMusic) {
    ASSERT_NE(vltest::embeddedJvm(), nullptr);
    SoundManager::getInstance()->playBGM(SoundManager::MainBGM, true);
    const int bgm = SoundManager::getInstance()->getBgmId();
    ASSERT_EQ(audio_->getState(bgm), vl::AudioState::Playing);

    vltest::callJavaVoid(kNativeCallbacks, "pauseBGM");
    EXPECT_EQ(audio_->getState(bgm), vl::AudioState::Paused);
    vltest::callJavaVoid(kNativeCallbacks, "resumeBGM");
    EXPECT_EQ(audio_->getState(bgm), vl::AudioState::Playing);
    EXPECT_FALSE(vltest::jniEnv()->ExceptionCheck());
}

}  // namespace
