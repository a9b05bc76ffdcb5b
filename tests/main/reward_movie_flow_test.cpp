// The main screen's reward movies through the desktop's simulated video network: the grant at once,
// its message in the screen's next frame, and fever time with its mark, countdown and button.
#include <gtest/gtest.h>

#include "game/bonus/Bonus.h"
#include "game/bridge/MovieAdHelperCallbacks.h"
#include "game/shell/SoundManager.h"
#include "tests/main/IncentivesFixture.h"

namespace maintest {
namespace {

// Compares the state of the track id that SoundManager holds at the moment of the call, so a
// paused track counts as not playing just as a stopped one does.
bool musicPlaying(vl::HeadlessAudioEngine* audio) {
    return audio->getState(SoundManager::getInstance()->getBgmId()) == vl::AudioState::Playing;
}

TEST_F(IncentivesTest, HeartMovieWatchedToTheEndGrantsAThirdAtOnceAndSaysSoInTheNextFrame) {
    gaugeAt(0);
    startMain();
    harness_->tap(on(MainMenuFlow::kRecoveryButtonName));
    EXPECT_EQ(dialogText(), "動画を視聴してハートゲージを\n3分の1回復しますか？");
    harness_->tap(dialogButton(CustomDialog::kDialogName, CustomDialog::kPlayButtonName));
    ASSERT_NE(video(), nullptr);
    EXPECT_FALSE(musicPlaying(audio_)) << "the video plays without the music";

    // The frame in which the video ends delivers the grant; the message follows in a frame of the screen.
    double before = 0;
    // The gauge is read again before each frame, so after the loop `before` holds the value from
    // just ahead of the frame in which the video vanished. Points refilled while the video was
    // running therefore stay out of the difference.
    while (video()) {
        before = hp()->getCurrentHP();
        harness_->frame();
    }
    // A third of 170, truncated, plus at most the point that the same frame's refill completes.
    EXPECT_GE(hp()->getCurrentHP() - before, 56);
    EXPECT_LE(hp()->getCurrentHP() - before, 57);
    EXPECT_TRUE(musicPlaying(audio_));
    EXPECT_TRUE(logged("analytics event \"ボーナス\" \"動画広告再生完了\" \"\" 0"));
    EXPECT_TRUE(logged("analytics short event \"bonus\" \"movie_ad_play_end\""));
    harness_->frame();
    EXPECT_EQ(dialogText(), "ハートゲージが3分の1回復しました");
    EXPECT_EQ(main_->getReturnStatus(), 0);
    closeDialog();
    EXPECT_EQ(on(CustomDialog::kDialogName), nullptr);
}

TEST_F(IncentivesTest, FailedMovieGrantsNothingAndShowsTheNotice) {
    vl::Settings::getInstance().set(bridge::desktop::kFailNetworksSetting, "unity");
    gaugeAt(0);
    startMain();
    harness_->tap(on(MainMenuFlow::kRecoveryButtonName));
    harness_->tap(dialogButton(CustomDialog::kDialogName, CustomDialog::kPlayButtonName));
    harness_->frames(2);
    EXPECT_EQ(dialogText(), AdMovie::kFailedMessage);
    EXPECT_TRUE(logged("analytics event \"ボーナス\" \"動画広告再生失敗ダイアログ表示\" \"\" 0"));
    // A grant would add 56 points, so a bound of 2 tells the refill from a reward and still leaves
    // room for one refilled point.
    EXPECT_LT(hp()->getCurrentHP(), 2) << "only the refill of the passing seconds";
    EXPECT_TRUE(musicPlaying(audio_));
    EXPECT_EQ(main_->getReturnStatus(), 0);
}

TEST_F(IncentivesTest, ResultArrivingWhileAnotherScreenCoversIsShownInTheScreensFirstFrameBack) {
    gaugeAt(0);
    startMain();
    harness_->tap(on(MainMenuFlow::kRecoveryButtonName));
    harness_->tap(dialogButton(CustomDialog::kDialogName, CustomDialog::kPlayButtonName));
    vl::Director::getInstance()->pushScene(vl::Scene::create());
    harness_->frame();
    // The network closes its own video and reports while the game shows another screen.
    main_->getParent()->removeChildByName(bridge::desktop::kVideoAdName);
    // No frame runs between this reading and the callback, so no refill can slip in and the
    // difference is exactly 56, where the first test has to allow 57.
    const double before = hp()->getCurrentHP();
    bridge::MovieAdHelper::onUnityAdSuccess();
    EXPECT_EQ(hp()->getCurrentHP() - before, 56) << "the effect is in place when the result arrives";
    // Ten seconds under the other screen give a message that did not wait for the main screen
    // ample time to appear.
    harness_->step(10);
    EXPECT_EQ(on(CustomDialog::kDialogName), nullptr);

    vl::Director::getInstance()->popScene();
    harness_->frames(2);
    EXPECT_EQ(dialogText(), "ハートゲージが3分の1回復しました");
}

TEST_F(IncentivesTest, TapDoublingMovieShowsItsMessageThenTheMarkForThirtySevenSecondsOfThisScreen) {
    gaugeAt(170);
    startMain();
    watchMovieFrom(MainMenuFlow::kTap2ButtonName);
    harness_->frame();
    EXPECT_EQ(dialogText(), "ハートゲージ出現数が\n３０秒間２倍になりました");
    ASSERT_NE(on(FeverTime::kMarkName), nullptr);
    EXPECT_EQ(on(FeverTime::kMarkName)->getLocalZOrder(), FeverTime::kMarkZOrder);
    EXPECT_FALSE(tap2Button()->isTouchEnabled());
    EXPECT_NE(tap2Button()->getNormalFile().find("header_btn_twice_use.png"), std::string::npos);
    closeDialog();
    EXPECT_EQ(tapOnce(), 2.0);

    // A covered screen does not count down.
    vl::Director::getInstance()->pushScene(vl::Scene::create());
    // A minute exceeds the thirty-seven seconds in the test's name, so a countdown that ran on
    // under the other scene would have removed the mark before the return.
    harness_->step(60);
    vl::Director::getInstance()->popScene();
    harness_->frame();
    ASSERT_NE(on(FeverTime::kMarkName), nullptr) << "the mark kept its time while covered";

    // The two steps enclose the end of the countdown: the mark still stands three seconds short of
    // kTimedSeconds and is gone once the full time has passed. The frames spent on the message and
    // the taps count as well, so the second step is sure to cross the end.
    harness_->step(FeverTime::kTimedSeconds - 3);
    EXPECT_NE(on(FeverTime::kMarkName), nullptr);
    harness_->step(3);
    EXPECT_EQ(on(FeverTime::kMarkName), nullptr);
    EXPECT_TRUE(tap2Button()->isTouchEnabled());
    EXPECT_NE(tap2Button()->getNormalFile().find("header_btn_twice_1.png"), std::string::npos);
    EXPECT_FALSE(store()->getReleaseTap2());
    EXPECT_EQ(tapOnce(), 1.0);
}

TEST_F(IncentivesTest, TapDoublingButtonCannotBePressedWhileTheMarkIsUp) {
    // Set before the screen starts, so the mark is up from its first showing and the button is
    // already locked when the tap comes.
    store()->setReleaseTap2Endless(true);
    startMain();
    harness_->tap(on(MainMenuFlow::kTap2ButtonName));
    EXPECT_EQ(on(CustomDialog::kDialogName), nullptr);
}

TEST_F(IncentivesTest, FeverGrantedWhileCoveredAndOverOnReturnEndsWithoutTheMark) {
    startMain();
    vl::Director::getInstance()->pushScene(vl::Scene::create());
    harness_->frame();
    Bonus::successBouns(main_, Bonus::kHeartTap2, nullptr, false);
    // No mark had been put up before the screen was covered, so nothing holds the time back here:
    // forty covered seconds use up the fever. In the test above, a mark already showing kept its
    // time under another scene.
    harness_->step(40);
    vl::Director::getInstance()->popScene();
    harness_->frames(2);
    EXPECT_EQ(on(FeverTime::kMarkName), nullptr);
    EXPECT_FALSE(store()->getReleaseTap2()) << "the fever is over, not left for the next visit";
    EXPECT_TRUE(tap2Button()->isTouchEnabled());
}

// A gift code redeemed on another screen while a movie's fever is up: the end of the old
// countdown must not take the new one with it.
TEST_F(IncentivesTest, ATapDoublingGrantedWhileTheMarkIsUpRunsForItsOwnFullTime) {
    store()->setReleaseTap2Time(static_cast<int>(vl::Clock::now()) - (FeverTime::kTimedSeconds - 3));
    store()->setReleaseTap2(true);
    startMain();
    ASSERT_NE(on(FeverTime::kMarkName), nullptr) << "3 s left";
    vl::Director::getInstance()->pushScene(vl::Scene::create());
    harness_->frame();
    Bonus::successBouns(main_, Bonus::kHeartTap2, nullptr, false);  // its message shows over there
    vl::Director::getInstance()->popScene();
    harness_->frame();

    harness_->step(10);
    EXPECT_NE(on(FeverTime::kMarkName), nullptr);
    EXPECT_EQ(tapOnce(), 2.0);
    harness_->step(FeverTime::kTimedSeconds - 10 - 1);
    EXPECT_NE(on(FeverTime::kMarkName), nullptr);
    harness_->step(2);
    EXPECT_EQ(on(FeverTime::kMarkName), nullptr);
    EXPECT_FALSE(store()->getReleaseTap2());
}

// The grant is dated an hour ahead of the clock (the clock was set back after it): the fever
// still lasts its 37 s in all, also across a new screen built on the way.
TEST_F(IncentivesTest, AClockSetBackAfterAGrantGivesNoLongerFever) {
    store()->setReleaseTap2Time(static_cast<int>(vl::Clock::now()) + 3600);
    store()->setReleaseTap2(true);
    startMain();
    ASSERT_NE(on(FeverTime::kMarkName), nullptr);
    harness_->step(20);
    ASSERT_NE(on(FeverTime::kMarkName), nullptr);

    main_ = vl::makeInit<MainScene>();
    vl::Scene* again = vl::Scene::create();
    again->addChild(main_);
    vl::Director::getInstance()->replaceScene(again);
    harness_->frames(2);
    ASSERT_NE(on(FeverTime::kMarkName), nullptr);
    harness_->step(FeverTime::kTimedSeconds - 20 + 1);
    EXPECT_EQ(on(FeverTime::kMarkName), nullptr);
    EXPECT_FALSE(store()->getReleaseTap2());
}

TEST_F(IncentivesTest, EndlessFeverShowsTheMarkOnEveryVisitAndNeverEnds) {
    store()->setReleaseTap2Endless(true);
    startMain();
    // Each pass waits longer than a timed fever lasts, then leaves and returns, so the check at
    // the top of the next pass sees the mark after a return. The last return is covered by the tap
    // after the loop, which must still count double.
    for (int visit = 0; visit < 3; ++visit) {
        ASSERT_NE(on(FeverTime::kMarkName), nullptr) << "visit " << visit;
        EXPECT_FALSE(tap2Button()->isTouchEnabled());
        harness_->step(FeverTime::kTimedSeconds + 5);
        EXPECT_NE(on(FeverTime::kMarkName), nullptr);
        vl::Director::getInstance()->pushScene(vl::Scene::create());
        harness_->frame();
        vl::Director::getInstance()->popScene();
        harness_->frame();
    }
    EXPECT_EQ(tapOnce(), 2.0);
}

}  // namespace
}  // namespace maintest
