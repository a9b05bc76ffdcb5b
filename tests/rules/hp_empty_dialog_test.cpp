// The heart-empty dialog on the shipped images: its layout, its analytics, what each button
// reports, and that it holds every touch while it is up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/java/DesktopJavaBridge.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/WebView.h"
#include "game/bridge/BridgeClasses.h"
#include "game/rules/HPManager.h"
#include "game/shell/AssetPaths.h"
#include "tests/support/GameFixture.h"

namespace {

// Each test starts with the dialog already open over a button that fills the window. Results,
// analytics events and taps that got through to that button are collected in the members.
class HpEmptyDialogTest : public vltest::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        useShippedAssets();
        // The base of the ad page's address; it has to be set before the dialog builds its web
        // view.
        vl::Settings::getInstance().set("server_base", "http://ads.test");
        // Installed before the dialog opens, because showing it already sends an event. Both
        // arguments are kept as one string, "first:second".
        vl::DesktopJavaBridge::install().setHandler(
            bridge::kAnalyticsHelper, "sendEventAWS", "(Ljava/lang/String;Ljava/lang/String;)V",
            [this](const auto& args) { events_.push_back(args[0].asString() + ":" + args[1].asString()); });
        auto* director = vl::Director::getInstance();
        director->setView(vl::View::createDesktop("hp empty dialog"));
        scene_ = vl::Scene::create();
        director->runWithScene(scene_);
        // Lets the director take up the scene before anything is added to it.
        harness_->frame();
        tapsBelow_ = 0;
        auto* below = vl::Button::create("dialog_ok_btn.png");
        // 640 × 1136 centred on (320, 568) covers everything from (0, 0) to (640, 1136), so a
        // touch the dialog lets through is counted wherever it lands.
        below->setContentSize(vl::Size(640, 1136));
        below->setPosition(320, 568);
        below->addClickEventListener([this](vl::Ref*) { ++tapsBelow_; });
        scene_->addChild(below);
        HPManager::getInstance()->showHpEmptyDialog(scene_,
                                                    [this](DialogResult r) { results_.push_back(r); });
        harness_->frame();
    }
    void TearDown() override {
        // The handler captured this fixture, so the backend is removed while the fixture still
        // exists.
        vl::JavaBridge::setBackend(nullptr);
        GameFixture::TearDown();
    }

    // Null once the dialog has closed, which is how the tests tell open from closed.
    vl::Node* dialog() const { return scene_->getChildByName("tag_hp_empty_dialog"); }
    // Needs an open dialog: it goes through dialog() without a check.
    vl::Node* part(const std::string& name) const { return dialog()->getChildByName(name); }

    vl::Scene* scene_ = nullptr;
    std::vector<DialogResult> results_;
    std::vector<std::string> events_;
    int tapsBelow_ = 0;
};

TEST_F(HpEmptyDialogTest, LaysItsPartsOutFromTheBackgroundAndReportsItsShowing) {
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->getLocalZOrder(), 200);
    const vl::Size window = vl::Director::getInstance()->getVisibleSize();
    const vl::Rect box = part("tag_hp_empty_background")->getBoundingBox();
    EXPECT_GT(box.size.width, 0);
    EXPECT_FLOAT_EQ(box.getMidX(), window.width / 2);
    EXPECT_FLOAT_EQ(box.getMidY(), window.height / 2);

    auto* message = dynamic_cast<vl::Label*>(part("tag_hp_empty_message"));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->getString(), "動画を見るとゲージが回復♪\n感動ストーリーをイッキ読みしよう！");
    EXPECT_FLOAT_EQ(message->getPositionY(), box.getMaxY() - 120);
    // Leaves at least 100 units of the background's width free beside the text.
    EXPECT_LE(message->getContentSize().width, box.size.width - 100);

    vl::Node* recovery = part("tag_hp_empty_recovery");
    EXPECT_FLOAT_EQ(recovery->getPositionX(), window.width / 2);
    // Measured from the message's lower edge, not from the background, so the button moves down
    // when the text takes more lines.
    EXPECT_FLOAT_EQ(recovery->getPositionY(), message->getBoundingBox().getMinY() - 55);
    const vl::Rect close = part("tag_hp_empty_close")->getBoundingBox();
    EXPECT_FLOAT_EQ(close.getMaxX(), box.getMaxX());
    EXPECT_FLOAT_EQ(close.getMaxY(), box.getMaxY() - 5);

    auto* ad = dynamic_cast<vl::WebView*>(part("tag_hp_empty_ad"));
    ASSERT_NE(ad, nullptr);
    EXPECT_EQ(ad->getURL(), "http://ads.test/gr_ads/ads/and_brisomel/heart_end_dialog.html");
    EXPECT_EQ(ad->getContentSize(), vl::Size(600, 500));
    EXPECT_FLOAT_EQ(ad->getPositionY(), box.getMinY() + 265);

    // Comparing the whole list also shows that one showing sends exactly one event, spelled
    // exactly like this.
    EXPECT_EQ(events_, (std::vector<std::string>{"share:haert_gauge_none_dialog_show_count"}));
}

// button, what the callback receives
struct ButtonCase {
    const char* button;
    DialogResult result;
};

TEST_F(HpEmptyDialogTest, EachButtonCallsBackThenCloses) {
    // The first round uses the dialog from SetUp. Its button closes that one, so the second round
    // finds none and opens its own.
    for (ButtonCase c : {ButtonCase{"tag_hp_empty_recovery", DialogResult::OK},
                         ButtonCase{"tag_hp_empty_close", DialogResult::Cancel}}) {
        SCOPED_TRACE(c.button);
        results_.clear();
        if (!dialog())
            HPManager::getInstance()->showHpEmptyDialog(scene_,
                                                        [this](DialogResult r) { results_.push_back(r); });
        // A press that leaves the button before release must not count as a click, so neither a
        // result nor a closing may follow.
        harness_->slideOff(part(c.button));
        EXPECT_TRUE(results_.empty());
        ASSERT_NE(dialog(), nullptr) << "sliding off a button closes nothing";
        harness_->tap(part(c.button));
        // The whole list is compared, so a button that reported twice would fail too.
        EXPECT_EQ(results_, (std::vector<DialogResult>{c.result}));
        EXPECT_EQ(dialog(), nullptr);
    }
    EXPECT_EQ(tapsBelow_, 0);
}

TEST_F(HpEmptyDialogTest, SwallowsTouchesOutsideItsButtons) {
    // This point lies inside the button below, so without the dialog holding the touch tapsBelow_
    // would become 1.
    harness_->tapAt(vl::Vec2(20, 20));
    harness_->tap(part("tag_hp_empty_message"));
    EXPECT_EQ(tapsBelow_, 0);
    EXPECT_TRUE(results_.empty());
    EXPECT_NE(dialog(), nullptr);
}

TEST_F(HpEmptyDialogTest, ACallbackThatClosesTheDialogItselfLeavesNothingToRemove) {
    // The callback is handed over when the dialog is shown, so testing another one takes a new
    // dialog.
    harness_->tap(part("tag_hp_empty_close"));  // closes the one from SetUp
    HPManager::getInstance()->showHpEmptyDialog(
        scene_, [this](DialogResult) { scene_->removeChildByName("tag_hp_empty_dialog"); });
    // The callback removes the dialog first, so the closing that follows a click finds no dialog
    // left and has to cope with that.
    harness_->tap(part("tag_hp_empty_recovery"));
    EXPECT_EQ(dialog(), nullptr);
}

}  // namespace
