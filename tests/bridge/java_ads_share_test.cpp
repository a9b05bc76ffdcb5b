/*
 * Runs the game's C++ side against the Java bridge classes in a real VM inside the test process,
 * in both directions. Calls into Java are checked through the text that CallRecord gives back, one
 * line for each call with its arguments after bars. Calls out of Java start from a Java method
 * that enters a native function, and are checked by the events, callbacks or application steps
 * they cause. Set-up has to load the game library and attach the bridge before a test makes calls,
 * and it empties the record so that a test sees its own calls alone.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/java/JniBridge.h"
#include "engine/services/Settings.h"
#include "game/ads/EndAdDialog.h"
#include "game/bonus/ShareUtils.h"
#include "game/bridge/BridgeClasses.h"
#include "game/bridge/GEndDialogCallbacks.h"
#include "game/bridge/MovieAdHelperCallbacks.h"
#include "game/rules/ExpManager.h"
#include "game/shell/AppInfo.h"
#include "game/shell/GameState.h"
#include "tests/bridge/EmbeddedJvm.h"
#include "tests/support/Harness.h"

namespace {

// Slash-separated paths as JNI's FindClass takes them, used where a test enters Java directly. The
// constants of the same names in bridge:: are what the game passes to callStatic and
// registerNative.
constexpr char kCallRecord[] = "jp/velinora/bridge/CallRecord";
constexpr char kMovieAdHelper[] = "jp/velinora/bridge/MovieAdHelper";
constexpr char kGEndDialog[] = "jp/velinora/bridge/GEndDialog";

// The Java side calls the natives of its classes directly; the VM binds them by JNI name in the
// game's library, which the test classes load as a built-in one.
void loadGameLibrary() {
    // The returned id is dropped. The call is made for its side effect: running a static method
    // initialises the Java class.
    vltest::callJavaString("jp/velinora/bridgetest/NativeCallbacks", "metapsId");
}

class JavaAdsAndShareTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the VM
        // without checking for it again.
        ASSERT_NE(vltest::embeddedJvm(), nullptr);
        loadGameLibrary();
        vl::JniBridge::attach(vltest::embeddedJvm(), bridge::kPackage);
        vltest::callJavaString(kCallRecord, "take");
    }
    void TearDown() override {
        // Most JNI functions must not be called while an exception is pending, so one left here
        // would upset a later test instead of the one that caused it.
        EXPECT_FALSE(vltest::jniEnv()->ExceptionCheck()) << "an exception was left pending";
        vl::JavaBridge::setBackend(nullptr);
        vl::Settings::getInstance().clear();
        resetGameState();
    }

    vltest::Harness harness_;
};

TEST_F(JavaAdsAndShareTest, StaticCallsReachTheJavaMethodsUnderTheirSignatures) {
    vl::JavaBridge& java = vl::JavaBridge::getInstance();
    // The emoji lies outside the basic plane: Java holds it as two UTF-16 units, and JNI's
    // modified UTF-8 encodes it differently from standard UTF-8. It therefore catches a conversion
    // that passes the bytes on unchanged, which the kana alone would not.
    java.callStatic(bridge::kShareHelper, "shareTwitter", "(Ljava/lang/String;Ljava/lang/String;)V",
                    "ハート🎉", "");
    java.callStatic(bridge::kShareHelper, "shareFacebook", "(Ljava/lang/String;Ljava/lang/String;)V", "共有",
                    "");
    java.callStatic(bridge::kReviewHelper, "review", "()V");
    java.callStatic(bridge::kMovieAdHelper, "initUnityAds", "(Ljava/lang/String;)V", "10342");
    java.callStatic(bridge::kMovieAdHelper, "initChartBoostAds", "(Ljava/lang/String;Ljava/lang/String;)V",
                    "id", "sig");
    for (const char* method : {"initAppLovinAds", "showUnityAd", "showChartBoostAd", "showAppLovinAd"})
        java.callStatic(bridge::kMovieAdHelper, method, "()V");
    EndAdDialog::preLoadEndAd();
    EndAdDialog::dispAppEndDialogAdRectangl();
    // The empty second argument of the share calls shows as a trailing bar, so an argument that
    // was lost differs from one that was empty. The exact comparison also fixes the order and
    // shows that no other call was recorded.
    EXPECT_EQ(vltest::callJavaString(kCallRecord, "take"),
              "ShareHelper.shareTwitter|ハート🎉|\n"
              "ShareHelper.shareFacebook|共有|\n"
              "ReviewHelper.review\n"
              "MovieAdHelper.initUnityAds|10342\n"
              "MovieAdHelper.initChartBoostAds|id|sig\n"
              "MovieAdHelper.initAppLovinAds\n"
              "MovieAdHelper.showUnityAd\n"
              "MovieAdHelper.showChartBoostAd\n"
              "MovieAdHelper.showAppLovinAd\n"
              "GEndDialog.preLoadEndAd\n"
              "GEndDialog.dispAppEndDialogAdRectangl");
}

int gShareReports = 0;
void JNICALL countShare(JNIEnv*, jclass) {
    ++gShareReports;
}

TEST_F(JavaAdsAndShareTest, TheShareReportIsBoundAtRunTimeAndReachesTheBoundFunction) {
    gShareReports = 0;
    ASSERT_TRUE(vl::JavaBridge::getInstance().registerNative(bridge::kShareHelper, "onClickShareApp", "()V",
                                                             reinterpret_cast<void*>(countShare)));
    vltest::callJavaVoid("jp/velinora/bridge/ShareHelper", "onClickShareApp");
    EXPECT_EQ(gShareReports, 1);
}

TEST_F(JavaAdsAndShareTest, TheShareTextReachesShareTwitterExactly) {
    ASSERT_TRUE(AppInfo::createAppInfo(
        R"({"share": "ヴェリノーラ第%d章まで読んだ🎉 #velinora", "star5_review": false})"));
    // The chapter fills the %d of the share text when the share is made, so it has to be set
    // first: 4 turns the template's 第%d章 into 第4章.
    ExpManager::getInstance()->setCurrentChapter(4);
    ShareUtils::shareOnTwitter(nullptr);
    EXPECT_EQ(vltest::callJavaString(kCallRecord, "take"),
              "ShareHelper.shareTwitter|ヴェリノーラ第4章まで読んだ🎉 #velinora|");
}

TEST_F(JavaAdsAndShareTest, JavaReportingAShareFiresTheCallbackOfTheChannelThatSharedLastOnce) {
    std::vector<std::string> heard;
    // Builds a callback that records its label and the numeric result. It keeps only the pointer
    // to the label, which is enough because string literals live as long as the program, while the
    // callback outlives this call.
    auto listener = [&heard](const char* who) {
        return
            [&heard, who](IncentiveResult r) { heard.push_back(who + std::to_string(static_cast<int>(r))); };
    };
    // Only one callback is held at a time. The Facebook share replaces Twitter's, the first report
    // fires it with result 2 and uses it up, and the second report finds nothing to call. After a
    // new Twitter share the next report fires again, with result 1.
    ShareUtils::shareOnTwitter(listener("twitter:"));
    ShareUtils::shareOnFacebook(listener("facebook:"));
    vltest::callJavaVoid("jp/velinora/bridge/ShareHelper", "onClickShareApp");
    vltest::callJavaVoid("jp/velinora/bridge/ShareHelper", "onClickShareApp");
    EXPECT_EQ(heard, std::vector<std::string>{"facebook:2"});
    ShareUtils::shareOnTwitter(listener("twitter again:"));
    vltest::callJavaVoid("jp/velinora/bridge/ShareHelper", "onClickShareApp");
    EXPECT_EQ(heard, (std::vector<std::string>{"facebook:2", "twitter again:1"}));
}

TEST_F(JavaAdsAndShareTest, EachVideoReportPostsItsOwnEventOnceWithNoData) {
    // report called from Java | event it posts
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"onUnityAdSuccess", "unity_ad_closed_event_key"},
        {"onUnityAdFailer", "unity_ad_failer_event_key"},
        {"onChartBoostAdSuccess", "chartboost_ad_success_event_key"},
        {"onChartBoostAdFailer", "chartboost_ad_failer_event_key"},
        {"onAppLovinAdSuccess", "applovin_ad_success_event_key"},
        {"onAppLovinAdFailer", "applovin_ad_failer_event_key"},
    };
    std::vector<std::string> posted;
    vl::EventDispatcher* events = vl::Director::getInstance()->getEventDispatcher();
    // Listens to the six expected events and also to unity_ad_finished_event_key, which no case
    // expects, so a Unity report that posted it as well would fail the comparison.
    for (const char* name :
         {"unity_ad_closed_event_key", "unity_ad_failer_event_key", "chartboost_ad_success_event_key",
          "chartboost_ad_failer_event_key", "applovin_ad_success_event_key", "applovin_ad_failer_event_key",
          "unity_ad_finished_event_key"}) {
        events->addCustomEventListener(name, [&posted](vl::EventCustom* event) {
            // Attached data becomes part of the recorded text, so comparing with the bare event
            // name also proves that none was sent.
            posted.push_back(event->getEventName() + (event->getUserData() ? " with data" : ""));
        });
    }
    for (const auto& [report, event] : cases) {
        posted.clear();
        vltest::callJavaVoid(kMovieAdHelper, report);
        // At once, inside the call: the reward flow may go on to the next network before Java returns.
        EXPECT_EQ(posted, std::vector<std::string>{event}) << report;
    }
}

TEST_F(JavaAdsAndShareTest, ChartboostCredentialsAreTheSettingsOfTheBuild) {
    ASSERT_TRUE(vl::Settings::getInstance().load(std::string(vltest::sourceDir()) + "/assets/settings.json"));
    const std::string appId = vltest::callJavaString(kMovieAdHelper, "getChartBoostAppId");
    const std::string signature = vltest::callJavaString(kMovieAdHelper, "getChartBoostAppSignature");
    EXPECT_EQ(appId, vl::Settings::getInstance().getString("chartboost_app_id"));
    EXPECT_EQ(signature, vl::Settings::getInstance().getString("chartboost_app_signature"));
    // The comparisons above would also hold if both sides were empty. These match the whole
    // string, so each value must be present and have exactly 24 or 40 lowercase hex digits.
    EXPECT_TRUE(std::regex_match(appId, std::regex("[0-9a-f]{24}"))) << appId;
    EXPECT_TRUE(std::regex_match(signature, std::regex("[0-9a-f]{40}"))) << signature;
}

TEST_F(JavaAdsAndShareTest, EndAdUrlIsTheServerBaseFollowedByTheEndAdPage) {
    // The base is given without a trailing slash because the page path starts with one. Java asks
    // for the address after this line, so it sees the value set here.
    vl::Settings::getInstance().set("server_base", "http://127.0.0.1:48213");
    EXPECT_EQ(vltest::callJavaString(kGEndDialog, "getEndAdUrl"),
              "http://127.0.0.1:48213/gr_ads/ads/and_brisomel/end_ad.html");
}

// Records the leaving steps, and whether the engine had already been told to end when they ran.
class RecordingApplication : public vl::Application {
  public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {
        steps.push_back(vl::Director::getInstance()->isEnding() ? "background after end" : "background");
    }
    // Recorded too, so that a return to the foreground while the game is leaving would show up as
    // an extra step.
    void applicationWillEnterForeground() override { steps.push_back("foreground"); }
    std::vector<std::string> steps;
};

TEST_F(JavaAdsAndShareTest, AppFinishFromAJavaThreadLeavesOnTheMainThreadAtTheNextFrame) {
    RecordingApplication app;
    harness_.frame();
    // An ASSERT in here returns from the lambda only; the failure is reported, but the test goes
    // on after the join.
    std::thread javaThread([] {
        JNIEnv* env = nullptr;
        // A JNIEnv belongs to one thread, so this thread has to attach and use its own instead of
        // borrowing the main thread's.
        ASSERT_EQ(vltest::embeddedJvm()->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr),
                  JNI_OK);
        // On a thread attached from native code FindClass searches through the system class
        // loader, so the bridge class has to be on the VM's class path.
        jclass dialog = env->FindClass(kGEndDialog);
        ASSERT_NE(dialog, nullptr);
        env->CallStaticVoidMethod(dialog, env->GetStaticMethodID(dialog, "appFinish", "()V"));
        EXPECT_FALSE(env->ExceptionCheck());
        env->DeleteLocalRef(dialog);
        // JNI requires an attached native thread to detach before it ends.
        vltest::embeddedJvm()->DetachCurrentThread();
    });
    // Joining before the checks means that appFinish has returned and that nothing else touches
    // the steps while they are read.
    javaThread.join();
    // Nothing ran on the Java thread.
    EXPECT_TRUE(app.steps.empty());
    EXPECT_FALSE(vl::Director::getInstance()->isEnding());

    // This frame runs the background step and then tells the director to end; after the next one
    // it has ended, still with a single step recorded.
    harness_.frame();
    EXPECT_EQ(app.steps, std::vector<std::string>{"background"});
    EXPECT_TRUE(vl::Director::getInstance()->isEnding());
    harness_.frame();
    EXPECT_TRUE(vl::Director::getInstance()->hasEnded());
    EXPECT_EQ(app.steps.size(), 1u);
}

}  // namespace
