/*
 * Tests the share offer, sharing through Twitter and Facebook, and the call that opens the store
 * page for a review. Calls to Java are recorded as text, with the arguments split by bars, and
 * takeCalls() hands over what was recorded since it was last asked. A share only leaves its
 * callback waiting; javaReportsShare() then plays Java's report that the share is done, and that
 * is when a result arrives. Tests therefore go in the order share, report, check.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "game/bonus/ReviewPlease.h"
#include "game/bonus/ShareUtils.h"
#include "game/bonus/Twitter.h"
#include "game/rules/ExpManager.h"
#include "game/shell/AppInfo.h"
#include "game/shell/UserData.h"
#include "tests/bonus/BonusFixture.h"

namespace {

using bonustest::BonusTest;

class ShareTest : public BonusTest {
  protected:
    void SetUp() override {
        BonusTest::SetUp();
        // The two %d take the chapter and the story, so the values set below give 第2章3話. A failed
        // ASSERT in SetUp keeps the test body from running.
        ASSERT_TRUE(AppInfo::createAppInfo(
            R"({"share": "ヴェリノーラ第%d章%d話まで読んだよ", "star5_review": true})"));
        UserData::getInstance()->setCurrentChapter(2);
        // The chapter is held by two singletons. Both get 2, so the expected text holds whichever
        // of them is read.
        ExpManager::getInstance()->setCurrentChapter(2);
        UserData::getInstance()->setCurrentStory(3);
    }

    // Shows the offer and gathers its results in the fixture, so a test can tell no result from
    // one or several.
    void showDialog() {
        ShareUtils::showShareDialog(scene_, [this](IncentiveResult r) { results_.push_back(r); });
        harness_->frame();
    }
    vl::Node* dialog() const { return scene_->getChildByName(ShareUtils::kDialogName); }
    // Gives null once the offer is closed, whereas box() below dereferences the part and may only
    // be used while it is showing.
    vl::Node* part(const char* name) const { return dialog() ? dialog()->getChildByName(name) : nullptr; }
    vl::Rect box(const char* name) const { return part(name)->getBoundingBox(); }

    std::vector<IncentiveResult> results_;
};

TEST_F(ShareTest, OfferIsLaidOutBelowItsTitlePlateWithTheButtonsAroundTheFrameCentre) {
    showDialog();
    ASSERT_NE(dialog(), nullptr) << harness_->dump();
    EXPECT_EQ(dialog()->getLocalZOrder(), 200);
    const vl::Size window = vl::Director::getInstance()->getVisibleSize();
    const vl::Rect frame = box(ShareUtils::kFrameName);
    // The dialog takes its size from the frame picture, so no fixed numbers are needed here.
    EXPECT_EQ(dialog()->getContentSize(), frame.size);
    EXPECT_EQ(vl::Vec2(frame.getMidX(), frame.getMidY()), vl::Vec2(window.width / 2, window.height / 2));
    // The title plate straddles the frame's top edge and carries the title 7 below its middle.
    const vl::Rect plate = box(ShareUtils::kTitlePlateName);
    EXPECT_EQ(vl::Vec2(plate.getMidX(), plate.getMidY()), vl::Vec2(frame.getMidX(), frame.getMaxY()));
    auto* title = static_cast<vl::Label*>(part(ShareUtils::kTitleName));
    EXPECT_EQ(title->getString(), "ストーリーボーナス");
    EXPECT_EQ(title->getPosition(), vl::Vec2(plate.getMidX(), plate.getMidY() - 7));
    EXPECT_EQ(title->getLocalZOrder(), 2);
    // Each line hangs from the one above it.
    const vl::Rect first = box(ShareUtils::kFirstLineName), second = box(ShareUtils::kSecondLineName);
    // The y axis points up, so subtracting moves down. Each line's middle is measured from the
    // bottom edge of the text above it, so a taller title pushes everything below it down as well.
    EXPECT_FLOAT_EQ(first.getMidY(), box(ShareUtils::kTitleName).getMinY() - 55);
    EXPECT_FLOAT_EQ(second.getMidY(), first.getMinY() - 28);
    EXPECT_EQ(static_cast<vl::Label*>(part(ShareUtils::kSecondLineName))->getTextColor(),
              vl::Color4B(255, 84, 0, 255));
    // Cancel left and Twitter right, each 20 from the centre line, tops 15 below the second line.
    const vl::Rect cancel = box(ShareUtils::kCancelButtonName), twitter = box(ShareUtils::kTwitterButtonName);
    EXPECT_FLOAT_EQ(cancel.getMaxX(), frame.getMidX() - 20);
    EXPECT_FLOAT_EQ(twitter.getMinX(), frame.getMidX() + 20);
    EXPECT_FLOAT_EQ(cancel.getMaxY(), second.getMinY() - 15);
    EXPECT_FLOAT_EQ(twitter.getMaxY(), second.getMinY() - 15);
    // The note follows the buttons, which follow the second line, so its place depends on the
    // heights of all the parts above it.
    EXPECT_FLOAT_EQ(box(ShareUtils::kNoteName).getMaxY(), twitter.getMinY() - 20);
    // All of it lies on the screen.
    for (vl::Node* child : dialog()->getChildren()) {
        const vl::Rect r = child->getBoundingBox();
        EXPECT_TRUE(r.getMinX() >= 0 && r.getMaxX() <= window.width && r.getMinY() >= 0 &&
                    r.getMaxY() <= window.height)
            << child->getName();
    }
    // Merely showing the offer sends one event to each of the two analytics services. The first
    // has an empty third argument and the value 0, hence the two bars in a row.
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"sendEvent|シェア|シェアダイアログ表示回数||0",
                                                     "sendEventAWS|Share|Share_Dialog_Show_Count"}));
}

TEST_F(ShareTest, CancelClosesTheOfferWithoutACallbackAndNothingUnderItReacts) {
    int tapsBelow = 0;
    auto* below = vl::Button::create("dialog_ok_btn.png");
    // Any picture will do for this button: it is stretched to the whole window, so a touch that
    // gets past the offer is counted wherever it lands.
    below->setContentSize(vl::Director::getInstance()->getVisibleSize());
    below->setPosition(vl::Director::getInstance()->getVisibleSize().width / 2,
                       vl::Director::getInstance()->getVisibleSize().height / 2);
    below->addClickEventListener([&tapsBelow](vl::Ref*) { ++tapsBelow; });
    scene_->addChild(below);
    showDialog();
    // One tap lands near the window's corner and one on the title. Neither may close the offer or
    // reach the button below.
    harness_->tapAt(vl::Vec2(10, 10));
    harness_->tap(part(ShareUtils::kTitleName));
    EXPECT_EQ(tapsBelow, 0);
    ASSERT_NE(dialog(), nullptr);

    harness_->tap(part(ShareUtils::kCancelButtonName));
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_TRUE(results_.empty());
    takeCalls();
    // Starting a share registers this native method for Java to call back, so finding none shows
    // that Cancel started nothing.
    EXPECT_EQ(java_->registeredNative(bridge::kShareHelper, "onClickShareApp", "()V"), nullptr)
        << "Cancel started a share";
}

TEST_F(ShareTest, TwitterSharesTheTextForThePlayersPositionAndLeavesTheOfferToTheCallback) {
    showDialog();
    // Drops the events sent by showing the offer, so the next list holds only what the tap caused.
    takeCalls();
    harness_->tap(part(ShareUtils::kTwitterButtonName));
    // Both events go out before the share itself. The text ends in a bar because the second share
    // argument is empty.
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"sendEvent|シェア|Twitterボタンクリック回数||0",
                                                     "sendEventAWS|Share|Twitter_Button_Click",
                                                     "shareTwitter|ヴェリノーラ第2章3話まで読んだよ|"}));
    EXPECT_NE(dialog(), nullptr) << "the offer stays until the share is reported";
    EXPECT_TRUE(results_.empty());
    javaReportsShare();
    EXPECT_EQ(results_, std::vector<IncentiveResult>{IncentiveResult::TwitterShared});
}

TEST_F(ShareTest, TwitterPressedTwiceBeforeTheReportGivesOneResult) {
    showDialog();
    harness_->tap(part(ShareUtils::kTwitterButtonName));
    harness_->tap(part(ShareUtils::kTwitterButtonName));
    // The second press replaced the waiting callback instead of queueing another, so the first
    // report delivers one result and the second finds nothing to deliver.
    javaReportsShare();
    javaReportsShare();
    EXPECT_EQ(results_, std::vector<IncentiveResult>{IncentiveResult::TwitterShared});
}

TEST_F(ShareTest, AReportWithNothingPendingDoesNothing) {
    int calls = 0;
    // The Twitter object is a temporary that is gone after this statement, so the waiting callback
    // has to be kept outside it for the report to reach it.
    Twitter().share("text", "", [&calls](IncentiveResult) { ++calls; });
    javaReportsShare();
    ASSERT_EQ(calls, 1);
    javaReportsShare();  // the slot was emptied when it fired
    // Forgetting is allowed with nothing pending: the only callback has already fired.
    ShareUtils::forgetPendingShares();
    Twitter().share("text", "", [&calls](IncentiveResult) { ++calls; });
    ShareUtils::forgetPendingShares();  // as at a fresh start
    javaReportsShare();
    // Still 1: the second callback was dropped before its report came, so it never ran.
    EXPECT_EQ(calls, 1);
}

TEST_F(ShareTest, TheReportGoesToTheChannelThatSharedLast) {
    std::vector<std::string> heard;
    auto listener = [&heard](const char* who) {
        // The name is copied into the lambda because it runs after this call has returned. The
        // number added to it is the result's enum value, 1 for Twitter and 2 for Facebook.
        return
            [&heard, who](IncentiveResult r) { heard.push_back(who + std::to_string(static_cast<int>(r))); };
    };
    ShareUtils::shareOnTwitter(listener("twitter:"));
    // Two callbacks now wait, one per channel, but a report doesn't say which channel it is for,
    // so the latest share decides.
    ShareUtils::shareOnFacebook(listener("facebook:"));
    javaReportsShare();
    EXPECT_EQ(heard, std::vector<std::string>{"facebook:2"});
    // Twitter's callback still waits; a new Twitter share replaces it and takes the report back.
    ShareUtils::shareOnTwitter(listener("twitter again:"));
    javaReportsShare();
    EXPECT_EQ(heard, (std::vector<std::string>{"facebook:2", "twitter again:1"}));
    // These shares skip the offer's button, so no analytics events are recorded, and the reports
    // coming back add no calls either.
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"shareTwitter|ヴェリノーラ第2章3話まで読んだよ|",
                                                     "shareFacebook|ヴェリノーラ第2章3話まで読んだよ|",
                                                     "shareTwitter|ヴェリノーラ第2章3話まで読んだよ|"}));
}

TEST_F(ShareTest, WithoutTheJavaSideNothingOpensAndTheOfferWaitsForCancel) {
    // Without a backend the tap cannot start a share, so no report will ever come. The offer must
    // not close by itself or invent a result.
    vl::JavaBridge::setBackend(nullptr);
    showDialog();
    harness_->tap(part(ShareUtils::kTwitterButtonName));
    EXPECT_TRUE(results_.empty());
    ASSERT_NE(dialog(), nullptr);
    harness_->tap(part(ShareUtils::kCancelButtonName));
    EXPECT_EQ(dialog(), nullptr);
}

TEST_F(ShareTest, ReviewOpensTheStorePageAndSkipsSilentlyWithoutIt) {
    ReviewPlease::review();
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"review"});
    // A null handler makes the Java method unavailable. The second call must then return quietly
    // and leave no record.
    java_->setHandler(bridge::kReviewHelper, "review", "()V", nullptr);
    ReviewPlease::review();
    EXPECT_TRUE(takeCalls().empty());
}

}  // namespace
