/*
 * Plays the bonus screen through real taps: it opens the screen over a running scene, taps one of
 * its six rows, answers the dialog and checks what was granted and which scene is left. Rewards
 * are read from UserData, ExpManager and HPManager, which outlive the screen, so a test can reopen
 * it and see the row in its new state. Rows 1 and 2 go through a movie, whose result reaches the
 * screen as a return status that a later frame turns into a message. The other rows grant on the
 * tap itself. Progress and the ad configuration must be set before the screen is opened.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/Label.h"
#include "engine/ui/TableView.h"
#include "game/ads/AdManager.h"
#include "game/ads/AdMovie.h"
#include "game/bonus/BounsScene.h"
#include "game/bonus/BounusCell.h"
#include "game/bonus/CustomDialog.h"
#include "game/desktop/DesktopVideoAd.h"
#include "game/rules/ExpManager.h"
#include "game/rules/HPManager.h"
#include "game/shell/SoundManager.h"
#include "game/shell/UserData.h"
#include "tests/bonus/BonusFixture.h"
#include "tests/rules/TableDocs.h"

namespace {

using bonustest::BonusTest;

// `movie` is raw member text. With "unity": 1 a movie can be shown; with "" no network is named,
// which is how a test makes the movie fail.
std::string adConfiguration(const std::string& movie) {
    return R"({"camouflage": false, "icon_wall_camo": false, "banner": {}, "icon": {}, "interstitial": {},)"
           R"( "wall": {}, "movie": {)" +
           movie + "}}";
}

// The row and dialog helpers go through screen_ without a null check, so open() has to come first.
// video() looks in the harness's scene instead and does not need screen_.
class BonusScreenTest : public BonusTest {
  protected:
    void SetUp() override {
        BonusTest::SetUp();
        progressAt(2, 1);
        ASSERT_TRUE(AdManager::getInstance()->parse(adConfiguration(R"("unity": 1)")));
    }

    static UserData* store() { return UserData::getInstance(); }

    // Ten chapters of 100 exp in two stories each; the player at the start of `chapter`.
    static void progressAt(int chapter, int story) {
        // The store is written first and the manager reset afterwards, so that it does not carry
        // on with the progress of an earlier case.
        store()->setCurrentChapter(chapter);
        store()->setCurrentStory(story);
        store()->setCurrentExp(0);
        ExpManager::getInstance()->reset();
        ASSERT_TRUE(ExpManager::getInstance()->createExpTable(vltest::tableDocument({{100, 2, 0}})));
    }

    // The screen pushed over the running one, as the footer button does.
    BounsScene* open() {
        // A pushed scene is running only after the next frame, hence the frame before the screen
        // is returned.
        screen_ = BounsScene::create();
        vl::Director::getInstance()->pushScene(screen_);
        harness_->frame();
        return screen_;
    }
    // Runs a frame first, so that a pop requested by the last tap has taken effect. Only addresses
    // are compared, so this may be asked after the screen has left.
    bool screenIsUp() {
        harness_->frame();
        return vl::Director::getInstance()->getRunningScene() == screen_;
    }

    // Rows are numbered from 1 at the top while table cells start at 0, so row 5 is cell 4. A
    // missing cell gives null, which status() and tapRow() do not check.
    BounusCell* row(int number) const {
        return dynamic_cast<BounusCell*>(screen_->getTableView()->cellAtIndex(number - 1));
    }
    std::string status(int number) const { return row(number)->getReleaseLabel()->getString(); }
    void tapRow(int number) { harness_->tap(row(number)->getBtnSelect()); }

    vl::Node* dialog() const { return screen_->getChildByName(CustomDialog::kDialogName); }
    // Gives "" when no message is up, so a missing dialog shows as a failed comparison and not as
    // a null access.
    std::string dialogText() const {
        vl::Node* d = dialog();
        auto* label = d ? dynamic_cast<vl::Label*>(d->getChildByName(CustomDialog::kMessageName)) : nullptr;
        return label ? label->getString() : "";
    }
    // Looking up the dialog by name gives a single node, so only a count reveals a second message
    // lying over the first.
    int dialogCount() const {
        int count = 0;
        for (vl::Node* child : screen_->getChildren()) count += child->getName() == CustomDialog::kDialogName;
        return count;
    }
    void press(const char* button) { harness_->tap(dialog()->getChildByName(button)); }
    vl::Node* video() const { return harness_->scene()->getChildByName(bridge::desktop::kVideoAdName); }

    BounsScene* screen_ = nullptr;
};

TEST_F(BonusScreenTest, SixRowsOfNinetySixInATable576HighOverTheSharedLook) {
    open();
    const vl::Size window = vl::Director::getInstance()->getVisibleSize();
    vl::TableView* table = screen_->getTableView();
    ASSERT_NE(table, nullptr) << harness_->dump();
    EXPECT_EQ(table->getViewSize(), vl::Size(window.width, 576));
    // 288 is half of the table's 576, so the table is centred on the window's height and then
    // raised by 20.
    EXPECT_EQ(table->getPosition(), vl::Vec2(0, window.height / 2 - 288 + 20));
    // Row 1 at the top, row 6 at the bottom, each 96 high.
    for (int number = 1; number <= 6; ++number) {
        ASSERT_NE(row(number), nullptr) << number;
        // Positions count upwards from the table's bottom: row 1 sits at 576 - 96 = 480 and row 6
        // at 576 - 576 = 0.
        EXPECT_FLOAT_EQ(row(number)->getPositionY(), 576 - 96 * number) << number;
    }
    std::vector<std::string> titles;
    // Row 5's title depends on progress: the fixture puts the player in chapter 2, so the row
    // offers chapter 3.
    for (int number = 1; number <= 6; ++number) titles.push_back(row(number)->getTitle()->getString());
    EXPECT_EQ(titles, (std::vector<std::string>{"ハートゲージ1/3回復", "ハート2倍（30秒）",
                                                "ハートゲージ上限2倍(常時)", "ハート2倍（常時）",
                                                "第3章のストーリー解放", "全ストーリー解放"}));
    // The badge sits 30 inside the button's right edge, its label 5 below its middle.
    const vl::Rect button = row(3)->getBtnSelect()->getBoundingBox();
    const vl::Rect badge = row(3)->getRelease()->getBoundingBox();
    EXPECT_FLOAT_EQ(badge.getMaxX(), button.getMaxX() - 30);
    EXPECT_FLOAT_EQ(row(3)->getReleaseLabel()->getPositionY(), badge.getMidY() - 5);
    EXPECT_FLOAT_EQ(row(3)->getTitle()->getPositionX(), button.getMinX() + 30);

    vl::Node* back = screen_->getChildByName(BounsScene::kBackButtonName);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getPositionX(), window.width / 2);
    EXPECT_EQ(takeCalls().front(), "sendScreen|秘密画面（ボーナス画面）");
}

TEST_F(BonusScreenTest, EachRowShowsWhetherItsItemCanBeUsedWithTheImagesOfItsKind) {
    // state set before opening | rows expected "使用中" (others "使用する")
    struct Case {
        const char* state;
        std::vector<int> inUse;
    };
    // Permanent tap doubling also marks row 2, since the timed version has nothing left to add,
    // and the end of the story marks both story rows. The state names must match the comparisons
    // below; "nothing granted" matches none of them.
    const std::vector<Case> cases = {
        {"nothing granted", {}},         {"timed tap doubling", {2}}, {"taps doubled for good", {2, 4}},
        {"gauge doubled for good", {3}}, {"story ended", {5, 6}},
    };
    for (const Case& c : cases) {
        const std::string state = c.state;
        if (state == "timed tap doubling") store()->setReleaseTap2(true);
        if (state == "taps doubled for good") store()->setReleaseTap2Endless(true);
        if (state == "gauge doubled for good") store()->setReleaseHP2Endless(true);
        if (state == "story ended") ExpManager::getInstance()->allStoryRelease();
        open();
        for (int number = 1; number <= 6; ++number) {
            const bool used = std::find(c.inUse.begin(), c.inUse.end(), number) != c.inUse.end();
            EXPECT_EQ(status(number), used ? "使用中" : "使用する") << c.state << ", row " << number;
            const std::string image = row(number)->getBtnSelect()->getNormalFile();
            // Being in use comes before the row's kind, so row 2 loses its movie frame too. The
            // search includes ".png", so the plain frame's name is not found inside the "_use"
            // one.
            const char* expected = used          ? "btn_secret_charges_frame_use.png"
                                   : number <= 2 ? "btn_secret_move_frame.png"
                                                 : "btn_secret_charges_frame.png";
            EXPECT_NE(image.find(expected), std::string::npos)
                << c.state << ", row " << number << ": " << image;
        }
        // Closes the screen and takes back each grant, so the cases do not add up. Setting the
        // progress again also undoes the released story.
        vl::Director::getInstance()->popScene();
        harness_->frame();
        store()->setReleaseTap2(false);
        store()->setReleaseTap2Endless(false);
        store()->setReleaseHP2Endless(false);
        progressAt(2, 1);
    }
}

TEST_F(BonusScreenTest, WhileATimedDoublingRunsRowTwoDoesNothingAndRowOneStillOffersAMovie) {
    store()->setReleaseTap2(true);
    open();
    tapRow(2);
    EXPECT_EQ(dialog(), nullptr) << harness_->dump();
    // Row 1 still answering shows that the table takes taps and that only row 2 is switched off.
    tapRow(1);
    EXPECT_EQ(dialogText(), "動画を視聴してハートゲージを\n3分の1回復しますか？");
}

TEST_F(BonusScreenTest, AnItemGrantedOnTheSpotClosesTheScreenWithItsMessageAndStaysUsed) {
    open();
    tapRow(3);
    EXPECT_TRUE(store()->getReleaseHP2Endless()) << "granted before the message is read";
    EXPECT_EQ(dialogText(), "ハートゲージの上限が２倍になりました");
    press(CustomDialog::kOKButtonName);
    EXPECT_FALSE(screenIsUp());
    // A new screen is built from the stored state, so this checks that the grant was saved and not
    // merely drawn.
    open();
    EXPECT_EQ(status(3), "使用中");
    tapRow(3);
    EXPECT_EQ(dialog(), nullptr);
}

TEST_F(BonusScreenTest, RowFiveInTheLastChapterReleasesEverything) {
    // Row 5 offers the chapter after the current one, so 9 gives the tenth and last. Releasing it
    // ends the story, which is why row 6 is in use afterwards as well.
    progressAt(9, 1);
    open();
    EXPECT_EQ(row(5)->getTitle()->getString(), "第10章のストーリー解放");
    tapRow(5);
    EXPECT_TRUE(ExpManager::getInstance()->isStoryEnd());
    press(CustomDialog::kOKButtonName);
    EXPECT_FALSE(screenIsUp());
    open();
    EXPECT_EQ(status(5), "使用中");
    EXPECT_EQ(status(6), "使用中");
}

TEST_F(BonusScreenTest, RowFiveTappedAgainAfterTheBackKeyDismissedItsMessageReleasesTheNextChapterToo) {
    open();
    tapRow(5);
    ASSERT_EQ(ExpManager::getInstance()->getCurrentChapter(), 3);
    harness_->back();
    EXPECT_EQ(dialog(), nullptr);
    ASSERT_TRUE(screenIsUp()) << "the back key closes the message first";
    // The row still looks as it did, and still names the chapter of the visit's start.
    EXPECT_EQ(row(5)->getTitle()->getString(), "第3章のストーリー解放");
    // The release goes by the current progress and not by the title on the row: the first tap
    // moved the player from 2 to 3, so this one moves on to 4 although the row still names chapter
    // 3.
    tapRow(5);
    EXPECT_EQ(ExpManager::getInstance()->getCurrentChapter(), 4);
    EXPECT_TRUE(store()->getReleaseChapter(3));
    // The first back key closes the second message and the next one leaves the screen.
    harness_->back();
    harness_->back();
    EXPECT_FALSE(screenIsUp()) << "with no message up the back key leaves the screen";
}

TEST_F(BonusScreenTest, AWatchedMovieFromRowOneShowsItsMessageOnceAndOKClosesTheScreen) {
    // An empty gauge makes any recovery visible; a full one could not show it.
    HPManager::getInstance()->setCurrentHP(0);
    open();
    // Drops the screen report sent on opening, so that the first call left is the one made by the
    // tap.
    takeCalls();
    tapRow(1);
    press(CustomDialog::kPlayButtonName);
    // Without this check a movie that never started would end the wait below at once and blur the
    // cause of the failure.
    ASSERT_NE(video(), nullptr) << harness_->dump();
    while (video()) harness_->frame();
    EXPECT_GT(HPManager::getInstance()->getCurrentHP(), 0) << "granted when the movie ended";
    // A result still pending would open its message again in a later frame. Ten frames give it the
    // chance, after which there must be one dialog and a status back at 0.
    for (int i = 0; i < 10; ++i) harness_->frame();
    EXPECT_EQ(dialogCount(), 1);
    EXPECT_EQ(dialogText(), "ハートゲージが3分の1回復しました");
    EXPECT_EQ(screen_->getReturnStatus(), 0);
    const std::vector<std::string> calls = takeCalls();
    // The text ends in "||0" because the third argument is empty and the number is 0.
    EXPECT_EQ(calls.front(), "sendEvent|ボーナス|ボーナス画面で体力回復が押された回数||0");
    EXPECT_EQ(calls.at(1), "sendEventAWS|bonus|bonus_display_hp_recovery_click_count");
    press(CustomDialog::kOKButtonName);
    EXPECT_FALSE(screenIsUp());
}

TEST_F(BonusScreenTest, AWatchedMovieFromRowTwoStartsTheTimedDoublingShowsItsMessageAndBringsTheMusicBack) {
    // Music has to be playing beforehand, or there would be nothing to pause for the movie.
    SoundManager::getInstance()->playBGM(SoundManager::MainBGM, true);
    open();
    tapRow(2);
    // Forgets the sounds of opening and tapping, so the list covers only the movie and what
    // follows it.
    audio_->clearCalls();
    press(CustomDialog::kPlayButtonName);
    while (video()) harness_->frame();
    harness_->frame();
    EXPECT_TRUE(store()->getReleaseTap2());
    EXPECT_EQ(dialogText(), "ハートゲージ出現数が\n３０秒間２倍になりました");
    // The music paused for the movie comes back with its result, not only at the next return from
    // the background: a video shown inside the game (the desktop's) never sends the app there.
    std::vector<std::string> music;
    for (const vl::AudioCall& call : audio_->calls())
        if (call.op == "pause" || call.op == "resume") music.push_back(call.op);
    // Exact equality also rules out a second resume.
    EXPECT_EQ(music, (std::vector<std::string>{"pause", "resume"}));
}

TEST_F(BonusScreenTest, AMovieThatCannotBeShownGivesTheNoticeAndTheRowStaysUsable) {
    // Replaces the configuration from SetUp() with one that names no movie network. Row 1 still
    // asks its question, and the failure shows only after play is pressed.
    ASSERT_TRUE(AdManager::getInstance()->parse(adConfiguration("")));
    open();
    tapRow(1);
    // Cleared after the row's tap, whose own events would otherwise stand beside the failure
    // event.
    takeCalls();
    press(CustomDialog::kPlayButtonName);
    harness_->frame();
    EXPECT_EQ(dialogText(), "動画の取得に失敗しました。時間をおいて再度実行してください");
    EXPECT_EQ(screen_->getReturnStatus(), 0);
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"sendEvent|ボーナス|動画広告再生失敗ダイアログ表示||0"});
    press(CustomDialog::kOKButtonName);
    EXPECT_TRUE(screenIsUp()) << "the notice's OK only closes the notice";
    EXPECT_EQ(status(1), "使用する");
}

TEST_F(BonusScreenTest, AMovieReportedAfterTheScreenLeftStillGrantsItsReward) {
    HPManager::getInstance()->setCurrentHP(0);
    open();
    tapRow(1);
    // Takes its own copy while the screen is alive. The tap on the row is enough to bind the
    // callback; no movie has to be started.
    const IncentiveCallback report = AdMovie::getInstance()->getResultCallback();
    ASSERT_TRUE(report);
    vl::Director::getInstance()->popScene();
    harness_->frame();
    screen_ = nullptr;
    harness_->frame();  // the screen is gone from memory too
    // The screen no longer exists, so the callback must grant the reward through the managers
    // without touching it.
    report(IncentiveResult::MovieCompleted);
    EXPECT_GT(HPManager::getInstance()->getCurrentHP(), 0);
}

TEST_F(BonusScreenTest, TwoWaysOutInOneFrameLeaveOnlyTheScreen) {
    // the first way out, taken in the same frame as the back key
    const char* const ways[] = {"home button", "OK of a reward message"};
    for (const char* way : ways) {
        SCOPED_TRACE(way);
        open();
        if (std::string(way) == "home button") {
            harness_->tap(screen_->getChildByName(BounsScene::kBackButtonName));
        } else {
            // Sets the status a finished movie would leave, which brings up the reward message
            // without playing one. The frame that follows lets the screen pick it up.
            screen_->setReturnStatus(BounsScene::kReturnThirdGranted);
            harness_->frame();
            press(CustomDialog::kOKButtonName);
        }
        harness_->back();
        harness_->frame();
        // If both ways out popped a scene, the second pop would take scene_ as well and leave the
        // director with nothing to run.
        EXPECT_EQ(vl::Director::getInstance()->getRunningScene(), scene_);
        EXPECT_FALSE(vl::Director::getInstance()->isEnding()) << "the screen below stays";
    }
}

TEST_F(BonusScreenTest, TheBackButtonLeavesWithItsSound) {
    open();
    harness_->tap(screen_->getChildByName(BounsScene::kBackButtonName));
    EXPECT_FALSE(screenIsUp());
    std::vector<std::string> played;
    for (const vl::AudioCall& call : audio_->calls())
        if (call.op == "play2d") played.push_back(call.file);
    // Only "play2d" calls are kept, and the list must hold this one sound, so an additional button
    // sound would fail the test.
    EXPECT_EQ(played, std::vector<std::string>{SoundManager::ButtonBackSE});
}

}  // namespace
