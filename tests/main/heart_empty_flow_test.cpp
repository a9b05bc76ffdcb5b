// The empty gauge on the main screen: the heart-empty dialog and its movie, the review offer and its
// rules, camouflage, the five-day absence bonus and the back key's order.
#include <gtest/gtest.h>

#include "game/bonus/Bonus.h"
#include "game/settings/WebViewScene.h"
#include "tests/main/IncentivesFixture.h"

namespace maintest {
namespace {

constexpr const char* kHpEmptyDialog = "tag_hp_empty_dialog";
// Must match the message the game shows character for character, line break included, because
// reviewOffered() recognises the offer by this text alone.
constexpr const char* kReviewOffer = "ハートが足りなくなったよ(><)\n☆５レビューでハートゲージが回復♪";

class HeartEmptyTest : public IncentivesTest {
  protected:
    // The player at `story` of `chapter` with one point left, which the next tap spends.
    void lastPointAt(int chapter, int story) {
        // The table gives a chapter 1000 exp over 10 stories, so a story spans 100. Story 3 gives
        // (3 - 1) * 100 + 50 = 250, the middle of its span, and the tap below does not reach the
        // next story.
        progressAt({{1000, 10, 0}}, chapter, story, (story - 1) * 100 + 50);
        startMain();
        // Comes after progressAt(), which resets the game's singletons and would drop a gauge set
        // earlier.
        gaugeAt(1);
        harness_->tap(main_->getTapSprite());
        ASSERT_TRUE(hp()->isEmpty());
    }
    // Other messages open under the same dialog name, so the text tells them apart; with no dialog
    // open dialogText() is empty and this answers false.
    bool reviewOffered() const { return dialogText() == kReviewOffer; }
};

TEST_F(HeartEmptyTest, ReviewIsOfferedFromTheThirdStoryOfTheSecondChapterOnceADayUntilAccepted) {
    constexpr int kNever = -1;
    // chapter, story, review switch, accepted before, offered that many seconds ago, offered now
    struct Case {
        // Chapters count from 0 and stories from 1. The chapter weighs first: chapter 2 story 1
        // gets the offer although its story number is below 3, while chapter 1 story 2 does not.
        int chapter, story;
        bool star5, accepted;
        // The limit is exclusive: exactly 86400 seconds, one day, is still too soon, and 86401 is
        // enough.
        int offeredAgo;
        bool offered;
    } cases[] = {
        {0, 5, true, false, kNever, false},  {1, 2, true, false, kNever, false},
        {1, 3, true, false, kNever, true},   {2, 1, true, false, kNever, true},
        {1, 3, false, false, kNever, false}, {1, 3, true, true, kNever, false},
        {1, 3, true, false, 86400, false},   {1, 3, true, false, 86401, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "chapter " << c.chapter << " story " << c.story << " star5 "
                                        << c.star5 << " accepted " << c.accepted << " ago " << c.offeredAgo);
        // Clears the accepted flag and the offer time of the previous case. It also puts back the
        // default app info, so useAppInfo() has to follow it.
        restart();
        useAppInfo(c.star5 ? R"({"share": "s", "star5_review": true})"
                           : R"({"share": "s", "star5_review": false})");
        store()->setStar5ReviewEndFlag(c.accepted);
        // Read once for both the stored time and the check at the end. The clock has to stay
        // within this second, or the 86400 case would slip over the limit.
        const int now = static_cast<int>(vl::Clock::now());
        store()->setStar5ReviewPreTime(c.offeredAgo == kNever ? kNever : now - c.offeredAgo);
        lastPointAt(c.chapter, c.story);
        EXPECT_EQ(reviewOffered(), c.offered);
        EXPECT_EQ(on(kHpEmptyDialog) != nullptr, !c.offered) << "the heart-empty dialog instead";
        // The offer is stamped as soon as it opens, before the player answers; none of the earlier
        // values in the table equals now, so a match means a fresh stamp.
        EXPECT_EQ(store()->getStar5ReviewPreTime() == now, c.offered);
    }
}

TEST_F(HeartEmptyTest, AcceptedReviewGrantsAThirdAndIsNeverOfferedAgain) {
    lastPointAt(1, 3);
    ASSERT_TRUE(reviewOffered());
    harness_->tap(dialogButton(CustomDialog::kDialogName, CustomDialog::kReviewButtonName));
    EXPECT_TRUE(logged("review page opened")) << "the store review through the Java side";
    EXPECT_TRUE(store()->getStar5ReviewEndFlag());
    EXPECT_GE(hp()->getCurrentHP(), 56);
    // The points are already there, but the result message is read one frame later; it uses the
    // same dialog name as the offer.
    harness_->frame();
    EXPECT_EQ(dialogText(), "ハートゲージが3分の1回復しました");
}

TEST_F(HeartEmptyTest, DeclinedReviewLeavesTheGaugeEmptyAndTheNextEmptyTapOpensTheHeartEmptyDialog) {
    lastPointAt(1, 3);
    harness_->tap(dialogButton(CustomDialog::kDialogName, CustomDialog::kCancelButtonName));
    EXPECT_TRUE(hp()->isEmpty());
    EXPECT_EQ(on(CustomDialog::kDialogName), nullptr);
    // This tap finds the gauge already empty, while the one in lastPointAt() spent the last point.
    harness_->tap(main_->getTapSprite());
    EXPECT_NE(on(kHpEmptyDialog), nullptr);
}

TEST_F(HeartEmptyTest, HeartEmptyDialogsRecoveryButtonLeadsToTheMovieAndItsThird) {
    progressAt({{1000, 10, 0}}, 2, 1, 50);  // icons are shown from here on
    startMain();
    gaugeAt(0);
    ASSERT_TRUE(on(MainMenuFlow::kIcon1Name)->isVisible());
    harness_->tap(main_->getTapSprite());
    ASSERT_NE(on(kHpEmptyDialog), nullptr);
    EXPECT_FALSE(on(MainMenuFlow::kIcon1Name)->isVisible()) << "the dialog hides the icon ads";

    harness_->tap(dialogButton(kHpEmptyDialog, "tag_hp_empty_recovery"));
    EXPECT_EQ(on(kHpEmptyDialog), nullptr);
    EXPECT_EQ(dialogText(), "動画を視聴してハートゲージを\n3分の1回復しますか？");
    EXPECT_TRUE(on(MainMenuFlow::kIcon1Name)->isVisible());
    harness_->tap(dialogButton(CustomDialog::kDialogName, CustomDialog::kPlayButtonName));
    while (video()) harness_->frame();
    // The video's node hangs on the scene, not on the main screen; once it is gone, one more frame
    // passes before the result message is read.
    harness_->frame();
    EXPECT_EQ(dialogText(), "ハートゲージが3分の1回復しました");
    EXPECT_GE(hp()->getCurrentHP(), 56);
}

TEST_F(HeartEmptyTest, CamouflageOffersNothingOnAnEmptyGaugeHidesIconsAndSharesAndLinksTheStaffRoll) {
    // Has to precede lastPointAt(), since startMain() parses the ad configuration. Chapter 2 story
    // 1 would otherwise bring both the review offer and the icons, so their absence below comes
    // from camouflage.
    configureAds(true);
    lastPointAt(2, 1);
    EXPECT_EQ(on(kHpEmptyDialog), nullptr);
    EXPECT_EQ(on(CustomDialog::kDialogName), nullptr);
    harness_->tap(main_->getTapSprite());
    EXPECT_EQ(on(kHpEmptyDialog), nullptr) << "the empty-gauge tap does nothing";
    EXPECT_EQ(on(MainMenuFlow::kIcon1Name), nullptr);
    EXPECT_EQ(on(MainMenuFlow::kIcon2Name), nullptr);
    EXPECT_NE(on(MainMenuFlow::kBannerName), nullptr) << "the banner shows either way";

    main_->setShowShareDialog(true);
    main_->checkShareDialog();
    EXPECT_FALSE(logged("share dialog"));

    harness_->tap(on("fotter_btn_3"));
    harness_->frame();
    WebViewScene* page = onTop<WebViewScene>();
    ASSERT_NE(page, nullptr) << "the staff roll";
    EXPECT_EQ(page->getWebView()->getURL(), "http://velinora.test/velinora/other/staffloal.html");
    EXPECT_FALSE(logged("ad wall"));
}

TEST_F(HeartEmptyTest, FiveDaysAwayReleaseTheChapterWithItsMessageWhenTheScreenIsBuilt) {
    // seconds since the app was left (0: never left), whether the chapter is released
    struct Case {
        // Five days are 5 * 86400 = 432000 seconds, and the absence must be longer than that. A
        // leave time of 0 is no date, or it would count as a huge absence.
        int away;
        bool released;
    } cases[] = {{0, false}, {432000, false}, {432001, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.away);
        restart();
        // Set after restart(), which stamps the leave time with the present, and before
        // startMain(), which builds the screen that checks it.
        store()->setAppLeaveTime(c.away ? static_cast<int>(vl::Clock::now()) - c.away : 0);
        startMain();
        EXPECT_EQ(exp()->getCurrentChapter(), c.released ? 1 : 0);
        EXPECT_EQ(dialogText(), c.released ? Bonus::getResultMessage(Bonus::kOneStoryRelease) : "");
    }
}

// Everything is released already: the bonus has nothing to give, and releasing everything again
// would mark the staff roll as seen before the player saw it.
TEST_F(HeartEmptyTest, FiveDaysAwayAtTheStoryEndReleaseNothingAndTheStaffRollStillOpensOnce) {
    // All ten stories of the tenth chapter are done: 1000 exp at 100 a story puts the current
    // story at 11, one past the last.
    progressAt({{1000, 10, 0}}, 9, 11, 1000);
    store()->setStoryEndFlag(true);
    // Six days exceed the five-day limit, so the absence alone would earn the bonus.
    store()->setAppLeaveTime(static_cast<int>(vl::Clock::now()) - 6 * 86400);
    startMain();
    EXPECT_EQ(dialogText(), "");
    EXPECT_EQ(store()->getCurrentStory(), 11);
    ASSERT_NE(onTop<WebViewScene>(), nullptr) << "the staff roll";
    // onTop() lets a frame pass after the pop, which gives the main screen its chance to open the
    // page again.
    vl::Director::getInstance()->popScene();
    EXPECT_EQ(onTop<WebViewScene>(), nullptr) << "once";
}

TEST_F(HeartEmptyTest, BackKeyClosesOneDialogAPressInItsOrderThenEndsTheRun) {
    progressAt({{1000, 10, 0}}, 2, 1, 50);
    startMain();
    CustomDialog::getInstance()->showCustomDialog(main_, "メッセージ", DialogButtonType::OK, nullptr);
    // Bare nodes are enough here: the back key takes these two away by their names.
    main_->addChild(vl::Node::create(), 200, "tag_wall_ad");
    main_->addChild(vl::Node::create(), 200, "tag_share_dialog");
    main_->showHeartEndDialog();
    ASSERT_FALSE(on(MainMenuFlow::kIcon1Name)->isVisible());

    const char* order[] = {kHpEmptyDialog, "tag_share_dialog", "tag_wall_ad", CustomDialog::kDialogName};
    for (size_t i = 0; i < 4; ++i) {
        harness_->back();
        // After press i the first i + 1 names are gone and the rest remain: at i = 1 the wall and
        // the message dialog are still up.
        for (size_t j = 0; j < 4; ++j)
            EXPECT_EQ(on(order[j]) != nullptr, j > i) << "press " << i << ", " << order[j];
        EXPECT_FALSE(vl::Director::getInstance()->isEnding());
    }
    EXPECT_TRUE(on(MainMenuFlow::kIcon1Name)->isVisible())
        << "closing the heart-empty dialog shows the icons";
    // With no dialog left, back would end the run; while a story is opening it is ignored, and it
    // works again once the screen is idle.
    main_->setStatus(MainScene::kStatusStoryOpening);
    harness_->back();
    EXPECT_FALSE(vl::Director::getInstance()->isEnding());
    main_->setStatus(MainScene::kStatusIdle);
    harness_->back();
    EXPECT_TRUE(vl::Director::getInstance()->isEnding());
}

}  // namespace
}  // namespace maintest
