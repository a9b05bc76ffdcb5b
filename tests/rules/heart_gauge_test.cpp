#include <ctime>
#include <functional>

#include "engine/core/Clock.h"
#include "game/rules/ExpManager.h"
#include "game/rules/HPManager.h"
#include "game/shell/UserData.h"
#include "tests/rules/TableDocs.h"
#include "tests/support/GameFixture.h"

namespace {

HPManager* hp() {
    return HPManager::getInstance();
}
UserData* ud() {
    return UserData::getInstance();
}

class HeartGaugeTest : public vltest::GameFixture {
  protected:
    // Version-1 rules in `chapter` with `value` points, remaining time computed from them.
    void gaugeAt(int chapter, double value) {
        ud()->setCurrentChapter(chapter);
        resetGameState();
        ExpManager::getInstance()->createExpTable("");
        hp()->setCurrentHP(value);
        hp()->calcRemaingTime();
    }
    static int now() { return static_cast<int>(vl::Clock::now()); }
};

TEST_F(HeartGaugeTest, EmptyGaugeRefillsOnePointPer12SecondsTruncated) {
    // seconds elapsed from empty at chapter 0 (170 points, 2040 s), HP after, countdown after
    struct Case {
        float seconds;
        double hpAfter;
        int countdown;
    } cases[] = {
        {0, 0, 2040},    {1.0f / 60, 1, 2039}, {12, 1, 2028},  {12.5f, 2, 2027}, {600, 50, 1440},
        {2028, 169, 12}, {2028.5f, 170, 11},   {2040, 170, 0}, {5000, 170, 0},
    };
    for (const Case& c : cases) {
        gaugeAt(0, 0);
        ASSERT_FLOAT_EQ(hp()->getRemaingTime(), 2040);
        hp()->addHP(c.seconds);
        EXPECT_EQ(hp()->getCurrentHP(), c.hpAfter) << c.seconds;
        EXPECT_EQ(hp()->getHPMaxRemaingTime(), c.countdown) << c.seconds;
        EXPECT_EQ(ud()->getCurrentHP(), static_cast<int>(c.hpAfter)) << c.seconds;
    }
}

TEST_F(HeartGaugeTest, OneTapFromFullIsBackNextFrameWhileTheCountdownRuns) {
    gaugeAt(0, 170);
    EXPECT_EQ(hp()->getRemaingTime(), 0);
    EXPECT_EQ(hp()->decrementHP(1.0), HPManager::kSpent);
    EXPECT_EQ(hp()->getCurrentHP(), 169);
    EXPECT_EQ(ud()->getCurrentHP(), 169);
    EXPECT_FLOAT_EQ(hp()->getRemaingTime(), 12);
    hp()->addHP(1.0f / 60);
    EXPECT_EQ(hp()->getCurrentHP(), 170);
    EXPECT_EQ(hp()->getHPMaxRemaingTime(), 11);
    for (int frame = 0; frame < 12 * 60; ++frame) hp()->addHP(1.0f / 60);
    EXPECT_EQ(hp()->getHPMaxRemaingTime(), 0);
    EXPECT_EQ(hp()->getPersent(), 100);
}

TEST_F(HeartGaugeTest, SpendingTheLastPointEmptiesThenRefuses) {
    gaugeAt(0, 1);
    EXPECT_EQ(hp()->decrementHP(1.0), HPManager::kSpentNowEmpty);
    EXPECT_TRUE(hp()->isEmpty());
    EXPECT_FLOAT_EQ(hp()->getRemaingTime(), 2040);
    EXPECT_EQ(hp()->decrementHP(1.0), HPManager::kAlreadyEmpty);
    EXPECT_FLOAT_EQ(hp()->getRemaingTime(), 2040);
    EXPECT_EQ(ud()->getCurrentHP(), 0);
}

TEST_F(HeartGaugeTest, BeforeTheFirstRecomputeOnlyASpendMovesTheCountdown) {
    ExpManager::getInstance()->createExpTable("");
    EXPECT_EQ(hp()->getHPMaxRemaingTime(), -1);
    hp()->addHP(30.0f);
    EXPECT_EQ(hp()->getCurrentHP(), 170);
    EXPECT_EQ(ud()->getCurrentHP(), -1);  // a full gauge costs no write
    hp()->decrementHP(1.0);
    EXPECT_FLOAT_EQ(hp()->getRemaingTime(), 11);
}

TEST_F(HeartGaugeTest, StoredGaugeIsTruncated) {
    gaugeAt(0, 1);
    EXPECT_EQ(hp()->decrementHP(0.5), HPManager::kSpent);
    EXPECT_EQ(hp()->getCurrentHP(), 0.5);
    EXPECT_EQ(ud()->getCurrentHP(), 0);
}

TEST_F(HeartGaugeTest, PercentBonusesAreTruncatedSharesOfTheSize) {
    gaugeAt(0, 10);
    hp()->addHP(33);
    EXPECT_EQ(hp()->getCurrentHP(), 66);  // 170 × 0.33 = 56.1
    EXPECT_FLOAT_EQ(hp()->getRemaingTime(), 104 * 12);
    EXPECT_EQ(ud()->getCurrentHP(), 66);
    hp()->addHP(100);
    EXPECT_EQ(hp()->getCurrentHP(), 170);
    EXPECT_EQ(hp()->getRemaingTime(), 0);
}

// A gauge above its size (a stale temporary cap, a size that shrank) keeps its hearts: neither a
// bonus nor the time refill takes any away, and a size that shrank mid-refill never drives the
// gauge below 0 (a stored -1 would read as "never stored").
TEST_F(HeartGaugeTest, RefillsNeverLowerTheGaugeNorTakeItBelowZero) {
    const double frame = 1.0 / 60;
    // what happens, the gauge before, what runs on it, the gauge after
    struct Case {
        const char* what;
        double points;
        std::function<void()> run;
        double after;
    } cases[] = {
        {"bonus +33 % above the size", 200, [] { hp()->addHP(33); }, 200},
        {"bonus full above the size", 200, [] { hp()->addHP(100); }, 200},
        {"a spend above the size, then a frame", 200,
         [&] {
             hp()->decrementHP(1.0);
             hp()->addHP(static_cast<float>(frame));
         },
         199},
        {"the temporary cap expires mid-refill", 40,
         [&] {
             ud()->setReleaseHP2(true);  // 340 points: 300 missing, 3600 s
             hp()->calcRemaingTime();
             ud()->setReleaseHP2(false);
             hp()->addHP(static_cast<float>(frame));
         },
         40},
        {"the next chapter's gauge is smaller (version-2 rules)", 50,
         [&] {
             ud()->setAppVersion2(true);
             ExpManager::getInstance()->reset();
             ExpManager::getInstance()->createExpTable(
                 vltest::tableDocument({{1000, 4, 300}, {1000, 4, 100}}, true));
             hp()->calcRemaingTime();  // 250 missing of 300
             ExpManager::getInstance()->setCurrentChapter(1);
             hp()->addHP(static_cast<float>(frame));
         },
         50},
    };
    for (const Case& c : cases) {
        ud()->setAppVersion2(false);
        gaugeAt(0, c.points);
        c.run();
        EXPECT_EQ(hp()->getCurrentHP(), c.after) << c.what;
        EXPECT_EQ(ud()->getCurrentHP(), static_cast<int>(c.after)) << c.what;
        EXPECT_GE(hp()->getPersent(), 0) << c.what;
    }
    // A negative gauge in the store (written by an older build) reads back as empty.
    ud()->setCurrentHP(-89);
    hp()->reset();
    EXPECT_EQ(hp()->getCurrentHP(), 0);
}

TEST_F(HeartGaugeTest, SizesFollowTheChapterAndBothDoubleCaps) {
    const int sizes[] = {170, 170, 200, 225, 225, 225, 280, 300, 350, 375};
    for (int chapter = 0; chapter < 10; ++chapter) {
        gaugeAt(chapter, 1);
        EXPECT_EQ(hp()->getMaxHP(), sizes[chapter]) << chapter;
    }
    ud()->setReleaseHP2(true);
    EXPECT_EQ(hp()->getMaxHP(), 750);
    ud()->setReleaseHP2(false);
    ud()->setReleaseHP2Endless(true);
    EXPECT_EQ(hp()->getMaxHP(), 750);
}

TEST_F(HeartGaugeTest, DoublingTheCapWaitsForTheNextSpendOrRefill) {
    gaugeAt(3, 225);
    ud()->setReleaseHP2Endless(true);
    EXPECT_EQ(hp()->getMaxHP(), 450);
    hp()->addHP(1.0f);
    EXPECT_EQ(hp()->getCurrentHP(), 225);
    EXPECT_EQ(hp()->getRemaingTime(), 0);
    EXPECT_EQ(hp()->getPersent(), 50);
    hp()->decrementHP(1.0);
    EXPECT_FLOAT_EQ(hp()->getRemaingTime(), 12);
    hp()->addHP(1.0f / 60);
    EXPECT_EQ(hp()->getCurrentHP(), 450);
}

TEST_F(HeartGaugeTest, TimeAwayRefillCreditsTheTimeSinceLeaving) {
    gaugeAt(0, 70);
    ud()->setAppLeaveTime(now() - 600);
    hp()->refillForTimeAway(vl::Clock::now());
    EXPECT_FLOAT_EQ(hp()->getRemaingTime(), 600);
    EXPECT_EQ(hp()->getCurrentHP(), 120);
    EXPECT_EQ(ud()->getAppLeavetime(), now());
}

// Coming back to the screen, or starting the game again, goes on with the point in progress: it
// still needs the 11.5 s it needed, instead of being credited at the next frame.
TEST_F(HeartGaugeTest, ThePointInProgressKeepsItsTimeThroughRefillsAndRestarts) {
    gaugeAt(0, 100);
    hp()->addHP(0.5f);  // the first point comes at once; the next one needs 11.5 s
    ASSERT_EQ(hp()->getCurrentHP(), 101);
    ud()->setAppLeaveTime(now());
    for (int comeBack = 0; comeBack < 10; ++comeBack) {
        hp()->refillForTimeAway(vl::Clock::now());  // no time away
        hp()->addHP(1.0f / 60);
    }
    EXPECT_EQ(hp()->getCurrentHP(), 101) << "ten returns to the screen credit nothing";
    EXPECT_NEAR(hp()->getRemaingTime(), 839.5f - 10.0f / 60, 0.01);

    ud()->setAppLeaveTime(now() - 1);
    hp()->markCreditedUntil(vl::Clock::now());  // the screen's frames carry the instant on
    resetGameState();                           // a new run: only the store is left
    ExpManager::getInstance()->createExpTable("");
    ASSERT_EQ(hp()->getCurrentHP(), 101);
    ud()->setAppLeaveTime(now() - 40);  // away for 40 s: points at 11.3, 23.3 and 35.3 s
    hp()->refillForTimeAway(vl::Clock::now());
    EXPECT_EQ(hp()->getCurrentHP(), 104);
    EXPECT_NEAR(hp()->getRemaingTime(), 839.5f - 10.0f / 60 - 40, 0.01);
}

// The leave time stays where it was: moving it back to now would credit the hour again.
TEST_F(HeartGaugeTest, ClockSetBackwardsCreditsNothingAndKeepsTheLeaveTime) {
    gaugeAt(0, 100);
    ud()->setAppLeaveTime(now() + 3600);
    hp()->refillForTimeAway(vl::Clock::now());
    EXPECT_EQ(hp()->getCurrentHP(), 100);
    EXPECT_FLOAT_EQ(hp()->getRemaingTime(), 840);
    hp()->markCreditedUntil(vl::Clock::now());
    EXPECT_EQ(ud()->getAppLeavetime(), now() + 3600);
}

TEST_F(HeartGaugeTest, FirstStartIsFull) {
    ExpManager::getInstance()->createExpTable("");
    EXPECT_EQ(hp()->getCurrentHP(), 170);  // the store holds -1
    ud()->setCurrentHP(3);
    hp()->reset();
    hp()->refillForTimeAway(vl::Clock::now());  // away since the epoch
    EXPECT_EQ(hp()->getCurrentHP(), 170);
    EXPECT_EQ(hp()->getRemaingTime(), 0);
}

TEST_F(HeartGaugeTest, Version2SizesComeFromTheTableOnceItArrived) {
    ud()->setAppVersion2(true);
    ExpManager::getInstance()->reset();
    EXPECT_FALSE(HPManager::canRefillForTimeAway());
    ud()->setAppLeaveTime(1000);
    hp()->refillForTimeAway(vl::Clock::now());
    EXPECT_EQ(ud()->getAppLeavetime(), 1000);  // untouched without a table

    ExpManager::getInstance()->createExpTable(vltest::tableDocument({{1000, 4, 100}, {1000, 4, 130}}, true));
    EXPECT_TRUE(HPManager::canRefillForTimeAway());
    EXPECT_EQ(hp()->getMaxHP(), 100);
    // The first-start 170 is above this size: it stays until spent.
    hp()->calcRemaingTime();
    EXPECT_EQ(hp()->getRemaingTime(), 0);
    EXPECT_EQ(hp()->getPersent(), 170);
    ExpManager::getInstance()->setCurrentChapter(1);
    EXPECT_EQ(hp()->getMaxHP(), 130);
}

TEST_F(HeartGaugeTest, TemporaryCapExpiresAfterOneDay) {
    // grant time relative to now (or never), cap still on afterwards
    struct Case {
        bool never;
        int ago;
        bool stillOn;
    } cases[] = {{true, 0, false}, {false, 100, true}, {false, 86400, true}, {false, 86401, false}};
    for (const Case& c : cases) {
        ud()->setReleaseHP2(true);
        ud()->setReleaseHP2Time(c.never ? -1 : now() - c.ago);
        HPManager::expireTemporaryCap(vl::Clock::now());
        EXPECT_EQ(ud()->getReleaseHP2(), c.stillOn) << c.ago;
    }
}

}  // namespace
