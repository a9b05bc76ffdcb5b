/*
 * Drives the desktop versions of the phone's panels (share sheet, video ad, end dialog) over a
 * running scene and checks what each reports back. A test makes a bridge call by class and method
 * name, finds the panel as a named child of the scene, taps it or lets harness time pass, then
 * reads the collected events, the share counter or the director's ending state. The view and scene
 * are set up before the Java side is installed, because the panels are added to that scene.
 * Tear-down removes the bridge backend and clears the settings, since both are shared by the whole
 * process.
 */
#include <gtest/gtest.h>
#include <jni.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/View.h"
#include "engine/java/DesktopJavaBridge.h"
#include "engine/services/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/WebView.h"
#include "game/bridge/BridgeClasses.h"
#include "game/desktop/DesktopJavaSide.h"
#include "game/desktop/DesktopStandIns.h"
#include "game/desktop/DesktopVideoAd.h"
#include "tests/support/Harness.h"

namespace {

namespace desktop = bridge::desktop;

// The desktop game's Java side over a running scene with one button of the game's own on it.
class DesktopOverlayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        vl::Director::getInstance()->setView(vl::View::createDesktop("desktop overlays"));
        vl::Director::getInstance()->getView()->setDesignResolutionSize(640, 1136,
                                                                        vl::ResolutionPolicy::NoBorder);
        scene_ = vl::Scene::create();
        // The button covers the whole 640 by 1136 design from its lower left corner, so a tap that
        // a panel lets through lands on it wherever it falls and raises gameTaps_.
        gameButton_ = vl::Button::create();
        gameButton_->setContentSize(vl::Size(640, 1136));
        gameButton_->setAnchorPoint(vl::Vec2(0, 0));
        gameButton_->addClickEventListener([this](vl::Ref*) { ++gameTaps_; });
        scene_->addChild(gameButton_);
        vl::Director::getInstance()->runWithScene(scene_);
        h_.frame();
        bridge::installDesktopJavaSide(vl::DesktopJavaBridge::install());
        // The success and failure events of all three networks go into one list in the order they
        // are posted. Comparing the whole list therefore catches a report from the wrong network
        // and a second report as well as a missing one.
        for (const char* name : {"unity_ad_closed_event_key", "unity_ad_failer_event_key",
                                 "chartboost_ad_success_event_key", "chartboost_ad_failer_event_key",
                                 "applovin_ad_success_event_key", "applovin_ad_failer_event_key"}) {
            vl::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
                name, [this](vl::EventCustom* event) { events_.push_back(event->getEventName()); });
        }
    }
    void TearDown() override {
        vl::JavaBridge::setBackend(nullptr);
        vl::Settings::getInstance().clear();
    }

    void call(const char* className, const char* method) {
        vl::JavaBridge::getInstance().callStatic(className, method, "()V");
    }
    vl::Node* overlay(const char* name) const { return scene_->getChildByName(name); }
    // Gives null both when the panel is not up and when it has no child of that name, so a test
    // asserts on the result before relying on the tap.
    vl::Node* button(const char* overlayName, const char* name) const {
        vl::Node* panel = overlay(overlayName);
        return panel ? panel->getChildByName(name) : nullptr;
    }

    // Declared before the harness, so it is constructed first and destroyed last and also spans
    // the harness's own construction and destruction.
    vl::ScopedLogCapture log_;
    vltest::Harness h_;
    vl::Scene* scene_ = nullptr;
    vl::Button* gameButton_ = nullptr;
    int gameTaps_ = 0;
    std::vector<std::string> events_;
};

// A native function is bound as a bare function pointer with no room for a test object, so the
// count lives at namespace scope and has to be reset before each case.
int gShareReports = 0;
void JNICALL countShare(JNIEnv*, jclass) {
    ++gShareReports;
}

TEST_F(DesktopOverlayTest, ShareReportsOnceOnShareAndNeverOnCancel) {
    struct Case {
        const char* method;
        const char* button;
        int reports;
    };
    // share call | button pressed | onClickShareApp calls
    const Case cases[] = {{"shareTwitter", desktop::kShareButtonName, 1},
                          {"shareFacebook", desktop::kShareButtonName, 1},
                          {"shareTwitter", desktop::kShareCancelName, 0}};
    for (const Case& c : cases) {
        gShareReports = 0;
        // As the game's share does: bind the report, then start the share.
        vl::JavaBridge::getInstance().registerNative(bridge::kShareHelper, "onClickShareApp", "()V",
                                                     reinterpret_cast<void*>(countShare));
        vl::JavaBridge::getInstance().callStatic(bridge::kShareHelper, c.method,
                                                 "(Ljava/lang/String;Ljava/lang/String;)V", "シェアの文", "");
        ASSERT_NE(button(desktop::kShareSheetName, c.button), nullptr) << c.method << "\n" << h_.dump();
        EXPECT_EQ(gShareReports, 0) << "reported before the player chose";
        // The point lies near a corner, away from the buttons. If the sheet let it through, the
        // full-size game button would count it and the check after the loop would fail.
        h_.tapAt(vl::Vec2(20, 20));  // the sheet takes touches off its buttons too
        h_.tap(button(desktop::kShareSheetName, c.button));
        h_.frames(2);
        EXPECT_EQ(gShareReports, c.reports) << c.method << " " << c.button;
        EXPECT_EQ(overlay(desktop::kShareSheetName), nullptr);
    }
    EXPECT_EQ(gameTaps_, 0) << "a touch went through the sheet to the game";
}

TEST_F(DesktopOverlayTest, EachVideoNetworkReportsSuccessWhenTheCountdownEndsAndFailureWhenClosedEarly) {
    struct Case {
        const char* show;
        const char* success;
        const char* failure;
    };
    // show call | event of a watched video | event of a video closed early
    const Case cases[] = {
        {"showUnityAd", "unity_ad_closed_event_key", "unity_ad_failer_event_key"},
        {"showChartBoostAd", "chartboost_ad_success_event_key", "chartboost_ad_failer_event_key"},
        {"showAppLovinAd", "applovin_ad_success_event_key", "applovin_ad_failer_event_key"},
    };
    for (const Case& c : cases) {
        events_.clear();
        call(bridge::kMovieAdHelper, c.show);
        // The two steps straddle the end of the countdown: 0.1 s before it nothing may be
        // reported, and after 0.2 s more, 0.1 s past it, the one success event must be there and
        // the video gone.
        h_.step(desktop::kVideoAdSeconds - 0.1);
        EXPECT_TRUE(events_.empty()) << c.show << " ended before its countdown";
        ASSERT_NE(overlay(desktop::kVideoAdName), nullptr) << c.show;
        h_.step(0.2);
        EXPECT_EQ(events_, std::vector<std::string>{c.success}) << c.show;
        EXPECT_EQ(overlay(desktop::kVideoAdName), nullptr);

        events_.clear();
        call(bridge::kMovieAdHelper, c.show);
        // The close must come while the video still runs, so the countdown has to be longer than
        // these 2 seconds. The full countdown stepped after the tap goes 2 seconds past the point
        // where a surviving timer would have added a success event.
        h_.step(2);
        h_.tap(button(desktop::kVideoAdName, desktop::kVideoAdCloseName));
        h_.step(desktop::kVideoAdSeconds);  // the countdown died with the video: no second report
        EXPECT_EQ(events_, std::vector<std::string>{c.failure}) << c.show;
        EXPECT_EQ(overlay(desktop::kVideoAdName), nullptr);
    }
    EXPECT_EQ(gameTaps_, 0);
}

TEST_F(DesktopOverlayTest, ANetworkSetToFailReportsFailureAtTheNextFrameWithoutAVideo) {
    // The network under test is the second entry, after a comma and a space, so the check also
    // covers splitting the list and dropping the blank.
    vl::Settings::getInstance().set(desktop::kFailNetworksSetting, "adclony, chartboost");
    call(bridge::kMovieAdHelper, "showChartBoostAd");
    EXPECT_TRUE(events_.empty()) << "reported inside the show call";
    EXPECT_EQ(overlay(desktop::kVideoAdName), nullptr);
    h_.frame();
    EXPECT_EQ(events_, std::vector<std::string>{"chartboost_ad_failer_event_key"});

    // A network left off the list still plays.
    events_.clear();
    call(bridge::kMovieAdHelper, "showUnityAd");
    h_.step(desktop::kVideoAdSeconds + 0.1);
    EXPECT_EQ(events_, std::vector<std::string>{"unity_ad_closed_event_key"});
}

// The back key on a panel of the phone's own acts on the panel, as its close or cancel button does,
// and never reaches the game's screen under it (whose back key ends the game).
TEST_F(DesktopOverlayTest, BackKeyOnAPanelClosesItAsItsCancelButtonAndNeverReachesTheGame) {
    int gameBackKeys = 0;
    auto* keys = vl::EventListenerKeyboard::create();
    keys->onKeyReleased = [&gameBackKeys](vl::KeyCode code, vl::Event*) {
        if (code == vl::KeyCode::Back) ++gameBackKeys;
    };
    // The listener hangs on the game's button, which lies under the panels in the scene graph, so
    // a panel gets the back key first and can keep it from the game.
    vl::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys,
                                                                                              gameButton_);
    struct Case {
        const char* className;
        const char* method;
        const char* signature;
        const char* panel;
        std::vector<std::string> events;  // reported by the back key
    };
    // bridge call | panel it opens | video events the back key causes
    const Case cases[] = {
        {bridge::kMovieAdHelper, "showUnityAd", "()V", desktop::kVideoAdName, {"unity_ad_failer_event_key"}},
        {bridge::kShareHelper,
         "shareTwitter",
         "(Ljava/lang/String;Ljava/lang/String;)V",
         desktop::kShareSheetName,
         {}},
        {bridge::kGEndDialog, "dispAppEndDialogAdRectangl", "()V", desktop::kEndDialogName, {}},
    };
    for (const Case& c : cases) {
        events_.clear();
        // Only the share call takes arguments. Wrapping one side in std::string makes this compare
        // the text; two plain char pointers would be compared by address.
        if (std::string(c.signature) == "()V")
            call(c.className, c.method);
        else
            vl::JavaBridge::getInstance().callStatic(c.className, c.method, c.signature, "シェアの文", "");
        // One second leaves the video still counting down, so the back key closes it early and the
        // failure event is expected.
        h_.step(1);
        ASSERT_NE(overlay(c.panel), nullptr) << c.method;
        h_.back();
        // Running a whole countdown after the back key gives a timer that outlived its panel the
        // time to post an extra event, which the exact comparison below would show.
        h_.step(desktop::kVideoAdSeconds);
        EXPECT_EQ(overlay(c.panel), nullptr) << c.method << " stays after the back key";
        EXPECT_EQ(events_, c.events) << c.method;
    }
    EXPECT_EQ(gameBackKeys, 0) << "the back key went through a panel to the game";
    // The last case put up the end dialog, so this shows that the back key there acts as its No
    // button and does not leave the game.
    EXPECT_FALSE(vl::Director::getInstance()->isEnding() || vl::Director::getInstance()->hasEnded());
    // This press is the control: it proves that the listener works, so the zero counted above
    // means the panels kept the key and not that nobody was listening.
    h_.back();
    EXPECT_EQ(gameBackKeys, 1) << "with no panel up the game has the back key";
}

// Records the leaving steps, and whether the engine had already been told to end when they ran.
class RecordingApplication : public vl::Application {
  public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {
        // The order is folded into the recorded text, so one comparison with a single "background"
        // checks that the step ran once and that it ran before the director was told to end.
        steps.push_back(vl::Director::getInstance()->isEnding() ? "background after end" : "background");
    }
    void applicationWillEnterForeground() override {}
    std::vector<std::string> steps;
};

TEST_F(DesktopOverlayTest, ExitDialogYesLeavesThroughTheBackgroundStepsThenEndsAndNoStays) {
    // The object is not handed to anyone; constructing it is what makes the leaving steps reach
    // it, so it has to exist before the dialog is answered.
    RecordingApplication app;
    // Set before the dialog opens, because the ad's address is built from it. The base has no
    // trailing slash; the page path brings its own.
    vl::Settings::getInstance().set("server_base", "http://127.0.0.1:5000");
    call(bridge::kGEndDialog, "dispAppEndDialogAdRectangl");
    // The helper finds any named child, not just buttons. The cast gives null for a missing child
    // and for one of another type, so the single assert covers both.
    auto* ad = dynamic_cast<vl::WebView*>(button(desktop::kEndDialogName, desktop::kEndDialogAdName));
    ASSERT_NE(ad, nullptr) << h_.dump();
    EXPECT_EQ(ad->getURL(), "http://127.0.0.1:5000/gr_ads/ads/and_brisomel/end_ad.html");

    h_.tap(button(desktop::kEndDialogName, desktop::kEndDialogNoName));
    h_.frames(3);
    EXPECT_EQ(overlay(desktop::kEndDialogName), nullptr);
    EXPECT_TRUE(app.steps.empty());
    EXPECT_FALSE(vl::Director::getInstance()->isEnding() || vl::Director::getInstance()->hasEnded());

    call(bridge::kGEndDialog, "dispAppEndDialogAdRectangl");
    h_.tap(button(desktop::kEndDialogName, desktop::kEndDialogYesName));
    h_.frames(2);
    EXPECT_EQ(app.steps, std::vector<std::string>{"background"});
    EXPECT_TRUE(vl::Director::getInstance()->hasEnded());
    EXPECT_EQ(gameTaps_, 0);
}

}  // namespace
