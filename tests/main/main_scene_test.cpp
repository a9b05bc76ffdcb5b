// The tap loop of the main screen: taps, long press, level up, the release effect, the gauge, the
// refill label and the back key, driven through the harness on the virtual clock.
#include <set>
#include <string>

#include "engine/ui/ClippingNode.h"
#include "tests/main/MainSceneFixture.h"

namespace maintest {
namespace {

// Used by the tests that press and lift in separate steps: touchDown() wants a point, while
// harness_->tap() and pressAndHold() are given the node itself.
vl::Vec2 centreOf(vl::Node* node) {
    return vltest::Harness::centreOf(node);
}

// One tap costs one point with or without the fever mark, 170 to 169; only the experience and the
// number of effects double.
TEST_F(MainSceneTest, TapSpendsOnePointAddsExpAndWritesBothThrough) {
    // fever mark shown, tap effects per tap, exp per tap
    struct Case {
        bool fever;
        size_t effects;
        double expPerTap;
    } cases[] = {{false, 1, 1.0}, {true, 2, 2.0}};
    for (const Case& c : cases) {
        // Expecting 169 points and one tap in both cases holds only if nothing carries over from
        // the case before, so each starts with restart() and a newly started screen.
        restart();
        RecordingMainScene* screen = start();
        // A sprite without a picture is enough here: what doubles the results is that a mark is
        // set, not what it shows.
        if (c.fever) screen->setFeaverSprite(vl::Sprite::create());
        harness_->tap(screen->getTapSprite());
        EXPECT_EQ(screen->getTapCount(), 1);
        EXPECT_EQ(hp()->getCurrentHP(), 169);
        EXPECT_EQ(store()->getCurrentHP(), 169);
        EXPECT_DOUBLE_EQ(exp()->getCurrentExp(), c.expPerTap);
        // The store hands experience back as an int, hence the cast; 1.0 and 2.0 lose nothing by
        // it.
        EXPECT_EQ(store()->getCurrentExp(), static_cast<int>(c.expPerTap));
        EXPECT_EQ(players("tap_effect").size(), c.effects);
        EXPECT_NE(child("heart_frame"), nullptr);
        // The second tap has to add the same amount again, 1 + 1 or 2 + 2, and a tap that releases
        // nothing leaves the loop idle.
        harness_->tap(screen->getTapSprite());
        EXPECT_DOUBLE_EQ(exp()->getCurrentExp(), 2 * c.expPerTap);
        EXPECT_EQ(screen->getStatus(), MainScene::kStatusIdle);
    }
}

// At 60 frames a second the first auto-tap falls on frame 90 and the next ones on 120, 150 and
// 180. The marks sit on both sides of these limits, so a timer that is one frame early or late
// fails.
TEST_F(MainSceneTest, HeldButtonTapsAfterOneAndAHalfSecondsThenEveryHalfSecondAndOnceMoreOnRelease) {
    RecordingMainScene* screen = start();
    harness_->touchDown(centreOf(screen->getTapSprite()));
    // frames held so far, taps counted by then
    struct Mark {
        int frames;
        int taps;
    } marks[] = {{60, 0}, {89, 0}, {90, 1}, {119, 1}, {120, 2}, {180, 4}};
    int held = 0;
    for (const Mark& m : marks) {
        // The marks are running totals, so only the difference is played: from 60 to 89 that is 29
        // frames, which ends one frame short of the first auto-tap.
        harness_->frames(m.frames - held);
        held = m.frames;
        EXPECT_EQ(screen->getTapCount(), m.taps) << "after " << held << " frames";
        EXPECT_TRUE(screen->getTouchHold());
    }
    harness_->touchUp();
    // Lifting the finger is a tap of its own on top of the four automatic ones: 4 + 1 = 5.
    EXPECT_EQ(screen->getTapCount(), 5);
    EXPECT_FALSE(screen->getTouchHold());
    EXPECT_FALSE(screen->isScheduled(MainScene::kHoldTimer));
    EXPECT_FALSE(screen->isScheduled(MainScene::kAutoTapTimer));
    // Two seconds are longer than both the 1.5 s hold and the half-second interval, so either
    // timer, if it had outlived the release, would raise the count.
    harness_->step(2);
    EXPECT_EQ(screen->getTapCount(), 5);
}

// Two different reasons stop the auto-taps, and the lift tells them apart: with no points it still
// reaches the empty-gauge hook once, while a story is opening it does nothing at all.
TEST_F(MainSceneTest, HeldButtonGivesNoAutoTapsOnAnEmptyGaugeOrWhileAStoryOpens) {
    // gauge points, tap-loop state, empty-gauge taps on release
    struct Case {
        double points;
        int status;
        int emptyGaugeTaps;
    } cases[] = {{0, MainScene::kStatusIdle, 1}, {170, MainScene::kStatusStoryOpening, 0}};
    for (const Case& c : cases) {
        restart();
        RecordingMainScene* screen = start();
        gaugeAt(c.points);
        // A point takes 12 s, so 170 missing points need 2040 s. With 2050 s set, the first point
        // is due only after 10 s, well past the 3 s hold.
        if (c.points == 0) hp()->setRemaingTime(170 * 12 + 10);  // stays empty through the hold
        screen->setStatus(c.status);
        harness_->pressAndHold(screen->getTapSprite(), 3);  // three auto-taps' worth
        EXPECT_EQ(screen->getTapCount(), 0) << c.points;
        EXPECT_DOUBLE_EQ(exp()->getCurrentExp(), 0) << c.points;
        EXPECT_EQ(screen->emptyGaugeTaps, c.emptyGaugeTaps) << c.points;
    }
}

// An auto-tap that completes a chapter or releases a story brings another screen on top; lifting
// the finger then (or in the frame before that screen shows) must not tap the hidden button.
TEST_F(MainSceneTest, FingerLiftedAfterAnotherScreenCameOnTopIsNoTap) {
    // what the auto-tap releases, points left before it, frames held, the screen on top at the lift
    struct Case {
        const char* what;
        bool chapter;
        double points;
        int framesHeld;
        bool coveredAtLift;
    } cases[] = {
        {"chapter, memories shown", true, 100, 150, true},
        {"chapter, memories about to show", true, 100, 90, false},
        {"story, story player shown", false, 100, 180, true},
        {"story with the last point", false, 1, 180, true},
    };
    for (const Case& c : cases) {
        restart();
        if (c.chapter) {
            // Each chapter takes 20 exp for 10 stories. Chapter 4 stands at its story 10 with 19
            // exp, so the single exp of the auto-tap completes it.
            progressAt(std::vector<vltest::ChapterRow>(6, {20, 10, 0}), 4, 10, 19);
        } else {
            progressAt({{20, 10, 0}}, 2, 1, 1);  // stories every 2 exp, one short
        }
        RecordingMainScene* screen = start();
        gaugeAt(c.points);
        // For 100 points this gives 70 * 12 + 10 = 850 s, where 840 s would match the gauge. It
        // has to follow gaugeAt(), and it keeps the refill out of the comparison of points before
        // and after the lift.
        hp()->setRemaingTime(
            static_cast<float>((hp()->getMaxHP() - c.points) * 12 + 10));  // holds still for 10 s
        harness_->touchDown(centreOf(screen->getTapSprite()));
        // The auto-tap comes on frame 90. Stopping right there catches the frame before the
        // memories show; 150 is well after it. A story first plays its cover effect, 36 frames at
        // 30 a second or 72 of these, so its player comes up around frame 162 and the hold has to
        // last to 180.
        harness_->frames(c.framesHeld);
        // Exactly one, although the longer holds run past frame 120, where the next auto-tap would
        // fall: the release has to stop the repeats too.
        ASSERT_EQ(screen->getTapCount(), 1) << c.what;
        EXPECT_EQ(screen->isRunning(), !c.coveredAtLift) << c.what;
        // Read as late as possible, so that an equal value afterwards shows that the lift itself
        // spent nothing.
        const double pointsBefore = hp()->getCurrentHP();
        harness_->touchUp();
        EXPECT_EQ(screen->getTapCount(), 1) << c.what;
        EXPECT_EQ(hp()->getCurrentHP(), pointsBefore) << c.what;
        // In the last case no points are left, so a lift wrongly taken for a tap would show up
        // here and not in the tap count.
        EXPECT_EQ(screen->emptyGaugeTaps, 0) << c.what;
        EXPECT_EQ(screen->heartEmptyFlows, 0) << c.what;
        EXPECT_FALSE(screen->getTouchHold()) << c.what;
    }
}

// Sliding off the button before lifting is still a tap (the button reports it as cancelled).
TEST_F(MainSceneTest, SlidingOffTheButtonAndLiftingStillTaps) {
    RecordingMainScene* screen = start();
    harness_->slideOff(screen->getTapSprite());
    EXPECT_EQ(screen->getTapCount(), 1);
    EXPECT_EQ(hp()->getCurrentHP(), 169);
}

TEST_F(MainSceneTest, ReleaseOnAnEmptyGaugeIsNoTapButTheEmptyGaugeHook) {
    RecordingMainScene* screen = start();
    gaugeAt(1);                             // after the first frame, whose refill would give a point back
    harness_->tap(screen->getTapSprite());  // spends the last point
    // Spending the last point runs the heart-empty flow. A tap made when the gauge is already
    // empty goes to emptyGaugeTaps instead and leaves the tap count and the experience alone.
    EXPECT_EQ(screen->heartEmptyFlows, 1);
    ASSERT_TRUE(hp()->isEmpty());
    harness_->tap(screen->getTapSprite());
    EXPECT_EQ(screen->getTapCount(), 1);
    EXPECT_EQ(screen->emptyGaugeTaps, 1);
    EXPECT_DOUBLE_EQ(exp()->getCurrentExp(), 1.0);
}

// Follows one release through its states: released within the tap, opening from the next frame
// while the cover effect plays, idle once the story player is up. The checks depend on the exact
// frame or step before them, so these cannot be merged or reordered.
TEST_F(MainSceneTest, StoryReleasePlaysTheCoverEffectThenOpensTheStoryAndTheCoverIsGoneAfterItPops) {
    // Stories every 2 exp; one exp short of story 2 of the third chapter (a shipped story), with
    // the last point of the gauge.
    progressAt({{20, 10, 0}}, 2, 1, 1);
    RecordingMainScene* screen = start();
    gaugeAt(1);
    harness_->tap(screen->getTapSprite());
    EXPECT_EQ(screen->getStatus(), MainScene::kStatusStoryReleased);
    EXPECT_EQ(screen->heartEmptyFlows, 0) << "a release never runs the heart-empty flow";
    EXPECT_TRUE(screen->getShowShareDialog());
    harness_->tap(screen->getTapSprite());
    EXPECT_EQ(screen->getTapCount(), 1) << "taps are ignored until the story has opened";

    harness_->frame();
    EXPECT_EQ(screen->getStatus(), MainScene::kStatusStoryOpening);
    vl::Node* cover = child("tag_puzzle_6");  // story 2 releases the bottom-left cover
    ASSERT_NE(cover, nullptr);
    // Only hidden at this point, not removed: the node is still a child while the effect plays in
    // its place, and is gone once the main screen has come back.
    EXPECT_FALSE(cover->isVisible());
    auto effects = players("piece");
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0]->getPlayingAnimationName(), "piece/puzzle_bottomleft");
    // The picture lies at 1 and the covers at 2, so at 4 the effect is drawn over both.
    EXPECT_EQ(effects[0]->getLocalZOrder(), 4);
    // The effect belongs in the middle of the cover. The cover's own position will not do, because
    // its anchor is the top-left corner.
    EXPECT_EQ(effects[0]->getPosition(),
              vl::Vec2(cover->getBoundingBox().getMidX(), cover->getBoundingBox().getMidY()));
    // The tap alone does not record the story as released; that comes with its opening, and the
    // same query is true after the effect.
    EXPECT_FALSE(store()->getReleaseChapterStory(2, 2));

    // 36 frames at 30 a second last 1.2 s; the remaining 0.05 s leaves three frames for the change
    // to the story player.
    harness_->step(1.25);  // the shipped animation: 36 frames at 30 a second
    EXPECT_EQ(screen->getStatus(), MainScene::kStatusIdle);
    EXPECT_TRUE(players("piece").empty());
    ASSERT_NE(onTop<StoryScene>(), nullptr) << "the story player covers the main screen";
    EXPECT_FALSE(screen->isRunning());
    EXPECT_TRUE(store()->getReleaseChapterStory(2, 2)) << "story 2 of chapter 2 was opened";

    vl::Director::getInstance()->popScene();
    harness_->frame();
    EXPECT_TRUE(screen->isRunning());
    EXPECT_EQ(child("tag_puzzle_6"), nullptr);
    // One for the first showing and one for this return.
    EXPECT_EQ(screen->getAdCount(), 2);
}

TEST_F(MainSceneTest, EachStoryOfAChapterLiftsItsOwnCoverWithItsShippedAnimation) {
    // story released by the tap, its cover, the release animation
    struct Case {
        // Covers are numbered row by row from the upper left: 0 to 2 on top, 3 to 5 in the middle,
        // 6 to 8 at the bottom. The stories lift them in an order of their own, which ends with
        // the centre at story 10.
        int story, cover;
        const char* animation;
    } cases[] = {
        {2, 6, "piece/puzzle_bottomleft"},  {3, 2, "piece/puzzle_upperright"},
        {4, 7, "piece/puzzle_under"},       {5, 3, "piece/puzzle_left"},
        {6, 8, "piece/puzzle_bottomright"}, {7, 0, "piece/puzzle_upperleft"},
        {8, 5, "piece/puzzle_right"},       {9, 1, "piece/puzzle_up"},
        {10, 4, "piece/puzzle_center"},
    };
    for (const Case& c : cases) {
        restart();
        // Story n is due at 2 * (n - 1) exp. For story 5 the case starts in story 4 with 7 exp,
        // and the tap makes it 8.
        progressAt({{20, 10, 0}}, 9, c.story - 1, 2 * (c.story - 1) - 1);  // stories every 2 exp
        RecordingMainScene* screen = start();
        harness_->tap(screen->getTapSprite());
        harness_->frame();
        ASSERT_EQ(store()->getCurrentStory(), c.story);
        vl::Node* cover = child("tag_puzzle_" + std::to_string(c.cover));
        ASSERT_NE(cover, nullptr) << c.story;
        EXPECT_FALSE(cover->isVisible()) << c.story;
        auto effects = players("piece");
        ASSERT_EQ(effects.size(), 1u) << c.story;
        EXPECT_EQ(effects[0]->getPlayingAnimationName(), c.animation);
        EXPECT_GT(effects[0]->getFrameCount(), 0) << c.animation << " is in the shipped pack";
        EXPECT_EQ(effects[0]->getPosition(),
                  vl::Vec2(cover->getBoundingBox().getMidX(), cover->getBoundingBox().getMidY()));
    }
}

TEST_F(MainSceneTest, TapEffectsAreDrawnFromAllFiveShippedAnimationsAtTheHeart) {
    RecordingMainScene* screen = start();
    std::set<std::string> drawn;
    // Forty taps stay well within the 170 points, so the gauge does not run empty, and they give
    // each of the five animations many chances to turn up.
    for (int i = 0; i < 40; ++i) {
        harness_->tap(screen->getTapSprite());
        // Effects of earlier taps may still be playing and be met again; the set keeps each name
        // once, so that does no harm.
        for (vl::AnimPlayer* effect : players("tap_effect")) {
            EXPECT_GT(effect->getFrameCount(), 0) << effect->getPlayingAnimationName();
            EXPECT_EQ(effect->getPosition(), screen->getHeartKey()->getPosition());
            EXPECT_EQ(effect->getLocalZOrder(), 9);
            drawn.insert(effect->getPlayingAnimationName());
        }
    }
    EXPECT_EQ(drawn.size(), 5u);
    harness_->step(1);
    EXPECT_TRUE(players("tap_effect").empty()) << "finished effects remove themselves";
}

TEST_F(MainSceneTest, ReleaseWithoutACoverOpensTheStoryAtOnce) {
    // rows, chapter, story and exp before the tap; story 11 of the chapter opens
    struct Case {
        const char* what;
        std::vector<vltest::ChapterRow> rows;
        int chapter, story, expBefore;
    } cases[] = {
        {"story 11 of a twelve-story chapter", {{120, 12, 0}}, 0, 10, 99},
        {"the last release of the last chapter", {{100, 10, 0}}, 9, 10, 99},
    };
    for (const Case& c : cases) {
        restart();
        // 120 exp for 12 stories and 100 for 10 both make a release every 10 exp, so going from 99
        // to 100 opens story 11. Covers belong to stories 2 to 10 only, which leaves no effect to
        // wait for.
        progressAt(c.rows, c.chapter, c.story, c.expBefore);
        RecordingMainScene* screen = start();
        harness_->tap(screen->getTapSprite());
        ASSERT_EQ(screen->getStatus(), MainScene::kStatusStoryReleased) << c.what;
        // One frame takes the loop from released to idle; a story with a cover would stand at
        // kStatusStoryOpening now.
        harness_->frame();
        EXPECT_EQ(screen->getStatus(), MainScene::kStatusIdle) << c.what;
        EXPECT_TRUE(players("piece").empty()) << c.what;
        EXPECT_NE(onTop<StoryScene>(), nullptr) << c.what;
        EXPECT_TRUE(store()->getReleaseChapterStory(c.chapter, 11)) << c.what;
    }
}

TEST_F(MainSceneTest, CompletedChapterOpensTheMemoriesOfTheNewChapterInTheSameTap) {
    progressAt(std::vector<vltest::ChapterRow>(6, {20, 10, 0}), 4, 10, 19);
    RecordingMainScene* screen = start();
    harness_->tap(screen->getTapSprite());
    EXPECT_EQ(screen->getStatus(), MainScene::kStatusIdle);
    EXPECT_EQ(exp()->getCurrentChapter(), 5);
    ChapterScene* memories = onTop<ChapterScene>();
    ASSERT_NE(memories, nullptr);
    // Chapters 4 and 5 lie on different pages, which is why the case starts in chapter 4: a page
    // worked out before the level up would be the wrong one.
    EXPECT_EQ(memories->getPageIndex(), 1) << "opened on the page of chapter 5, not of chapter 4";
}

TEST_F(MainSceneTest, FirstVisitOpensThePrologueAndMarksTheChapterReleased) {
    // Cleared before start(), because the first showing of the screen opens the prologue without
    // any tap.
    store()->setPrologueReadedFlag(false);
    progressAt({{1000, 10, 0}}, 3, 1, 0);
    start();
    EXPECT_NE(onTop<StoryScene>(), nullptr);
    EXPECT_TRUE(store()->getReleaseChapterStory(3, 1)) << "story 1 of chapter 3 was opened";
    EXPECT_TRUE(store()->getPrologueReadedFlag());
    EXPECT_TRUE(store()->getReleaseChapter(3));
}

TEST_F(MainSceneTest, ScreenCoveredForTwoMinutesRefillsTheGaugeForThemWhenItReturns) {
    RecordingMainScene* screen = start();
    gaugeAt(100);  // 70 points, 840 s, to go
    vl::Director::getInstance()->pushScene(vl::Scene::create());
    harness_->frame();
    ASSERT_FALSE(screen->isRunning());
    harness_->step(120);
    EXPECT_EQ(hp()->getCurrentHP(), 100) << "no frames of the main screen while it is covered";
    vl::Director::getInstance()->popScene();
    harness_->frame();
    ASSERT_TRUE(screen->isRunning());
    // With the leave time moved up to now, the two minutes just credited lie before it and are not
    // counted on the next return.
    EXPECT_EQ(store()->getAppLeavetime(), static_cast<int>(vl::Clock::now()));
    // 120 s at 12 s a point are ten points. A point that has begun counts as back, so a few frames
    // more can already make it 111.
    EXPECT_GE(hp()->getCurrentHP(), 110) << "ten points for the 120 s away";
    EXPECT_LE(hp()->getCurrentHP(), 111);
}

TEST_F(MainSceneTest, TimeOnScreenIsNotCreditedAgainWhenACoveringScreenPops) {
    RecordingMainScene* screen = start();
    gaugeAt(20);          // 150 points, 1800 s, to go
    harness_->step(600);  // refilled frame by frame: 50 points
    const double onScreen = hp()->getCurrentHP();
    // 600 s bring 50 points, and the one begun counts as well: 20 + 50 + 1 = 71.
    ASSERT_NEAR(onScreen, 71, 1);
    vl::Director::getInstance()->pushScene(vl::Scene::create());
    harness_->step(10);
    vl::Director::getInstance()->popScene();
    harness_->frame();
    ASSERT_TRUE(screen->isRunning());
    // Ten seconds are less than the 12 s of one point, so one more is the limit; counting the 600
    // s again would add about fifty.
    EXPECT_LE(hp()->getCurrentHP(), onScreen + 1) << "only the 10 s covered count, not the 600 s before";
}

TEST_F(MainSceneTest, OpeningAndClosingAScreenAgainAndAgainHandsOutNoPoints) {
    RecordingMainScene* screen = start();
    gaugeAt(0);
    harness_->step(1);  // the first point comes at once; the next one needs 11 s
    const double before = hp()->getCurrentHP();
    // Eight visits of two frames last about 0.27 s, far less than the 11 s to the next point, so
    // any gain could only come from the returns themselves.
    for (int visit = 0; visit < 8; ++visit) {
        vl::Director::getInstance()->pushScene(vl::Scene::create());
        harness_->frame();
        vl::Director::getInstance()->popScene();
        harness_->frame();
        ASSERT_TRUE(screen->isRunning());
    }
    EXPECT_EQ(hp()->getCurrentHP(), before) << "16 frames and eight visits make no point";
}

TEST_F(MainSceneTest, GaugeFollowsTheRefilledHeartEveryFrameInPlace) {
    // A missing node gives -1, so it cannot pass for the height of 0 expected of an empty gauge.
    auto stencilHeight = [this] {
        auto* clipping = dynamic_cast<vl::ClippingNode*>(child("main_cripping_heart"));
        return clipping ? clipping->getStencil()->getContentSize().height : -1.0f;
    };
    gaugeAt(0);
    start();
    EXPECT_EQ(stencilHeight(), 0);
    EXPECT_EQ(harness_->renderer().visibleAreaOf("heart_gauge.png"), 0) << "0 % draws no heart";
    gaugeAt(84);
    harness_->step(12);  // two points back (the one begun counts as back): 86 of 170, 50 %
    EXPECT_EQ(hp()->getCurrentHP(), 86);
    // The percentage is a whole number, cut and not rounded: 86 of 170 is 50.6 and counts as 50.
    EXPECT_EQ(stencilHeight(), 84) << "twice the gauge's 84 units times 50 %";
    EXPECT_FLOAT_EQ(harness_->renderer().visibleAreaOf("heart_gauge.png"), 96 * (84 / 2 + 5))
        << "from the bottom up to the stencil's top, 5 above the gauge's middle";
    gaugeAt(169);
    harness_->step(12);
    EXPECT_EQ(hp()->getPersent(), 100);
    // At 100 % the stencil is 168 high, twice the picture's 84, so it covers all of it and the
    // visible area ends at the picture's own 96 * 84.
    EXPECT_FLOAT_EQ(harness_->renderer().visibleAreaOf("heart_gauge.png"), 96 * 84) << "100 % draws all";
    vl::Node* clipping = child("main_cripping_heart");
    vl::Node* frame = child("heart_frame");
    gaugeAt(10);
    harness_->step(1);
    EXPECT_EQ(child("main_cripping_heart"), clipping) << "changed in place, not made again";
    EXPECT_EQ(child("heart_frame"), frame);
    // About 11 of 170 points are 6 %, which makes the stencil some 10 units high.
    EXPECT_LT(stencilHeight(), 84);
}

TEST_F(MainSceneTest, RefillLabelCountsDownMinutesAndSeconds) {
    // seconds left before the frame (the frame takes 1/60 s off), label text
    struct Case {
        float remaining;
        const char* text;
    } cases[] = {
        {65.5f, "回復まで 01:05"}, {2.5f, "回復まで 00:02"}, {1.5f, "回復まで 00:00"}, {0, "回復まで 00:00"}};
    RecordingMainScene* screen = start();
    for (const Case& c : cases) {
        // Set before the frame, which both takes its 1/60 s off and writes the label. 65.5 becomes
        // 65.48, whose fraction is dropped for 01:05, while 1.5 already reads 00:00 and not 00:01.
        hp()->setRemaingTime(c.remaining);
        harness_->frame();
        EXPECT_EQ(screen->getRecoveryTime()->getString(), c.text) << c.remaining;
    }
}

TEST_F(MainSceneTest, BackKeyClosesAnOpenDialogFirstAndEndsTheRunOnlyWhenIdle) {
    // dialog open, tap-loop state, whether the run ends
    struct Case {
        const char* dialog;
        int status;
        bool ends;
    } cases[] = {
        {nullptr, MainScene::kStatusIdle, true},
        {nullptr, MainScene::kStatusStoryOpening, false},
        {"tag_custom_dialog", MainScene::kStatusIdle, false},
        {"tag_hp_empty_dialog", MainScene::kStatusIdle, false},
        {"tag_share_dialog", MainScene::kStatusIdle, false},
        {"tag_wall_ad", MainScene::kStatusIdle, false},
    };
    for (const Case& c : cases) {
        // The first case leaves the director ending, so the later ones need this restart to see
        // their own result.
        restart();
        RecordingMainScene* screen = start();
        // An empty node under the dialog's name is enough, as the back key goes by the name.
        if (c.dialog) screen->addChild(vl::Node::create(), 200, c.dialog);
        screen->setStatus(c.status);
        harness_->back();
        // The dialog cases are idle as well, so the back key would end the run if the dialog did
        // not come first.
        if (c.dialog) {
            EXPECT_EQ(child(c.dialog), nullptr) << c.dialog;
        }
        EXPECT_EQ(vl::Director::getInstance()->isEnding(), c.ends) << (c.dialog ? c.dialog : "") << c.status;
    }
}

}  // namespace
}  // namespace maintest
