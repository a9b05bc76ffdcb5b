/*
 * Runs the desktop ad modules inside a live scene and checks what the game hears back from them.
 * The tests ask for an ad through AdColonyAgent, NendInterstitialModule or IMobileModule, look for
 * the overlay as a named child of the fixture's scene, and end it by tapping its close node or by
 * letting time pass. Video results reach a listener that keeps them in order, while nend's results
 * come as custom events on the director's dispatcher. An overlay that is not up shows as a null
 * child, which is how the tests tell that nothing was shown.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/View.h"
#include "engine/services/Settings.h"
#include "game/ads/sdk/AdColonyAgent.h"
#include "game/ads/sdk/InterstitialModule.h"
#include "game/desktop/DesktopAdModules.h"
#include "game/desktop/DesktopVideoAd.h"
#include "game/shell/InterstitialSpot.h"
#include "tests/support/GameFixture.h"
#include "tests/support/Harness.h"

namespace {

namespace desktop = bridge::desktop;

// Turns each callback into a word in one ordered list, so that comparing the whole list catches a
// missing, repeated or reordered report. The "started" and "availability" words count too: the
// expected lists below hold neither, so such a callback would fail them.
class RecordingListener : public AdColonyAdsListener {
  public:
    void onAdColonyAdAvailabilityChange(bool, const char*, const char*) override {
        calls.push_back("availability");
    }
    void onAdColonyV4VCReward(bool success, const char*, int) override {
        calls.push_back(success ? "reward" : "no reward");
    }
    void onAdColonyAdStarted() override { calls.push_back("started"); }
    void onAdColonyAdAttemptFinished(bool shown) override { calls.push_back(shown ? "shown" : "not shown"); }
    std::vector<std::string> calls;
};

// The desktop's ad SDK stand-ins over a running scene.
class DesktopAdModulesTest : public vltest::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        vl::Director::getInstance()->setView(vl::View::createDesktop("desktop ads"));
        vl::Director::getInstance()->getView()->setDesignResolutionSize(640, 1136,
                                                                        vl::ResolutionPolicy::NoBorder);
        scene_ = vl::Scene::create();
        vl::Director::getInstance()->runWithScene(scene_);
        harness_->frame();
        installDesktopAdModules();
    }
    void TearDown() override {
        // The tests write failing networks and i-mobile ids into the shared settings, which would
        // otherwise reach the next test.
        vl::Settings::getInstance().clear();
        GameFixture::TearDown();
    }

    // Gives the overlay itself, or the node called `name` inside it. The result is null both when
    // the overlay is not up and when it has no such node.
    vl::Node* child(const char* overlay, const char* name = nullptr) const {
        vl::Node* panel = scene_->getChildByName(overlay);
        return panel && name ? panel->getChildByName(name) : panel;
    }
    void showAdColony() {
        AdColonyAgent::getInstance()->configure("version:1.0.0", "app0123456789abcdef01",
                                                {"vz0123456789abcdef01"}, &listener_);
        AdColonyAgent::getInstance()->showV4VC("vz0123456789abcdef01", false, false);
    }

    vl::ScopedLogCapture log_;
    vl::Scene* scene_ = nullptr;
    RecordingListener listener_;
};

TEST_F(DesktopAdModulesTest, AdColonyFinishesEveryAttemptOnceShownOrNot) {
    showAdColony();
    // A tenth of a second past the video's length lets the ad end by itself, without a tap on
    // close.
    harness_->step(desktop::kVideoAdSeconds + 0.1);
    EXPECT_EQ(listener_.calls, (std::vector<std::string>{"reward", "shown"}));

    listener_.calls.clear();
    showAdColony();
    harness_->tap(child(desktop::kVideoAdName, desktop::kVideoAdCloseName));
    // A whole video length passes after the close, so a countdown that survived it would add a
    // second result here.
    harness_->step(desktop::kVideoAdSeconds);
    EXPECT_EQ(listener_.calls, std::vector<std::string>{"not shown"});

    listener_.calls.clear();
    vl::Settings::getInstance().set(desktop::kFailNetworksSetting, "adclony");
    showAdColony();
    EXPECT_EQ(child(desktop::kVideoAdName), nullptr);
    // The failed attempt is looked for one frame after the request, so the listener need not be
    // called from inside showV4VC().
    harness_->frame();
    EXPECT_EQ(listener_.calls, std::vector<std::string>{"not shown"});
}

TEST_F(DesktopAdModulesTest, NendShowsARegisteredInterstitialThatClosesAndReportsThroughItsEvents) {
    std::vector<std::string> events;
    for (const char* name :
         {NendInterstitialModule::kLoadResultEvent, NendInterstitialModule::kShowResultEvent})
        vl::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
            name, [&events](vl::EventCustom* event) { events.push_back(event->getEventName()); });

    NendInterstitialModule::showNADInterstitialView();
    EXPECT_EQ(child(kDesktopInterstitialName), nullptr) << "shown before any spot was made";

    NendInterstitialModule::createNADInterstitial("0123456789abcdef0123456789abcdef01234567", "482911");
    NendInterstitialModule::setSupportedOrientations({1, 0});
    harness_->frame();
    // The list holds exactly one entry, so creating the spot reports the load and does not show
    // anything yet.
    EXPECT_EQ(events, std::vector<std::string>{NendInterstitialModule::kLoadResultEvent});
    NendInterstitialModule::showNADInterstitialView();
    harness_->frame();
    EXPECT_EQ(events.back(), NendInterstitialModule::kShowResultEvent);
    harness_->tap(child(kDesktopInterstitialName, kDesktopInterstitialCloseName));
    EXPECT_EQ(child(kDesktopInterstitialName), nullptr);
}

TEST_F(DesktopAdModulesTest, IMobileShowsOnlyTheSpotTheShellRegistered) {
    vl::Settings::getInstance().set("imobile_publisher_id", "31774");
    vl::Settings::getInstance().set("imobile_media_id", "208562");
    vl::Settings::getInstance().set("imobile_spot_id", "547120");
    // Reads the three ids, so they have to be in the settings before this call.
    InterstitialSpot::registerFromSettings();

    IMobileModule::showAdForSpotId("111111");
    EXPECT_EQ(child(kDesktopInterstitialName), nullptr);
    IMobileModule::showAdForSpotId("547120");
    // The close node must exist before the next line taps it, hence an assertion that stops the
    // test.
    ASSERT_NE(child(kDesktopInterstitialName, kDesktopInterstitialCloseName), nullptr) << harness_->dump();
    harness_->tap(child(kDesktopInterstitialName, kDesktopInterstitialCloseName));
    EXPECT_EQ(child(kDesktopInterstitialName), nullptr);
}

}  // namespace
