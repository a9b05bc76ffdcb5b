// The share offer, the store review and tutorial 3 as the main screen's flows open them, over the
// desktop's Java side: its share sheet reports the share the way the phone's does.
#include <gtest/gtest.h>

#include "engine/ui/Sprite.h"
#include "game/bonus/ShareUtils.h"
#include "game/desktop/DesktopStandIns.h"
#include "game/main/Tutorial.h"
#include "tests/main/IncentivesFixture.h"

namespace maintest {
namespace {

constexpr const char* kHpEmptyDialog = "tag_hp_empty_dialog";

class ShareAndTutorialFlowTest : public IncentivesTest {
  protected:
    // A level up was noted and the screen shows again.
    void levelUpAndComeBack() {
        // Setting the flag opens nothing by itself. The offer comes when the main screen shows
        // again, hence the scene pushed over it and popped, with a frame after each change.
        main_->setShowShareDialog(true);
        vl::Director::getInstance()->pushScene(vl::Scene::create());
        harness_->frame();
        vl::Director::getInstance()->popScene();
        harness_->frame();
    }
    vl::Node* offer() const { return on(ShareUtils::kDialogName); }
    // The sheet is looked up on the running scene, not on the main screen as the offer is, and the
    // result is null while no sheet is open.
    vl::Node* sheet() const { return harness_->scene()->getChildByName(bridge::desktop::kShareSheetName); }
};

TEST_F(ShareAndTutorialFlowTest, ASharedOfferFillsTheGaugeAndNoOfferComesWithinThreeHours) {
    progressAt({{1000, 10, 0}}, 3, 1, 50);
    startMain();
    // Emptied after the start, so a full gauge further down can only come from the share's reward.
    gaugeAt(0);
    levelUpAndComeBack();
    ASSERT_NE(offer(), nullptr) << harness_->dump();
    harness_->tap(offer()->getChildByName(ShareUtils::kTwitterButtonName));
    ASSERT_NE(sheet(), nullptr) << "the share sheet shows the text";
    harness_->tap(sheet()->getChildByName(bridge::desktop::kShareButtonName));
    EXPECT_EQ(offer(), nullptr);
    EXPECT_EQ(hp()->getCurrentHP(), hp()->getMaxHP());
    // The time is stored in whole seconds, so the clock is truncated the same way before
    // comparing.
    EXPECT_EQ(store()->getPreShareTime(), static_cast<int>(vl::Clock::now()));
    harness_->frame();
    EXPECT_EQ(dialogText(), "ハートゲージが全回復しました");
    closeDialog();

    levelUpAndComeBack();
    EXPECT_EQ(offer(), nullptr) << "within three hours of the rewarded share";
}

TEST_F(ShareAndTutorialFlowTest, CancelClosesTheOfferWithoutARewardAndTheBackKeyClosesItToo) {
    progressAt({{1000, 10, 0}}, 3, 1, 50);
    startMain();
    gaugeAt(0);
    levelUpAndComeBack();
    harness_->tap(offer()->getChildByName(ShareUtils::kCancelButtonName));
    EXPECT_EQ(offer(), nullptr);
    EXPECT_LT(hp()->getCurrentHP(), 2);
    // -1 means that no rewarded share is on record. A cancelled offer thus starts no three-hour
    // wait, and the next level up can offer again.
    EXPECT_EQ(store()->getPreShareTime(), -1);
    levelUpAndComeBack();
    ASSERT_NE(offer(), nullptr) << "the next level up offers again";
    harness_->back();
    EXPECT_EQ(offer(), nullptr);
    // With the offer open, the back key is used up by closing it and does not go on to end the
    // game.
    EXPECT_FALSE(vl::Director::getInstance()->isEnding());
}

TEST_F(ShareAndTutorialFlowTest, TheFirstTapThatEmptiesTheGaugeShowsTutorialThreeAndTheNextOpensTheDialog) {
    store()->setTutorial3EndFlag(false);
    progressAt({{1000, 10, 0}}, 0, 3, 250);
    startMain();
    // One point is left, so a single tap empties the gauge.
    gaugeAt(1);
    harness_->tap(main_->getTapSprite());
    ASSERT_TRUE(hp()->isEmpty());
    vl::Node* overlay = on(Tutorial::kLayerName);
    ASSERT_NE(overlay, nullptr) << harness_->dump();
    EXPECT_EQ(static_cast<vl::Sprite*>(overlay->getChildren()[0])->getFileName(), "tutorial_3.png");
    EXPECT_EQ(on(kHpEmptyDialog), nullptr);
    EXPECT_TRUE(store()->getTutorial3EndFlag());

    // Gets past the overlay's first second, in which it ignores touches. The touch that follows
    // removes it, and as the tutorial's flag is now stored, the next tap on the empty gauge leads
    // to the dialog.
    harness_->step(1.2);
    harness_->tapAt(vl::Vec2(20, 20));
    ASSERT_EQ(on(Tutorial::kLayerName), nullptr);
    harness_->tap(main_->getTapSprite());
    EXPECT_NE(on(kHpEmptyDialog), nullptr);
}

}  // namespace
}  // namespace maintest
