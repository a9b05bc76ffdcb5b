// Progress read back from the store is outside input: a file edited, restored from another build or
// damaged in a way SQLite cannot see must not crash the game, loop for ever or overflow.
#include <climits>
#include <string>

#include "engine/core/Log.h"
#include "game/rules/ExpManager.h"
#include "game/rules/HPManager.h"
#include "game/shell/UserData.h"
#include "tests/support/GameFixture.h"

namespace {

UserData* ud() {
    return UserData::getInstance();
}
// Goes straight to the store, past UserData's setters, so a test can plant a value exactly as a
// damaged file would hold it and can check afterwards what is really stored.
vl::KeyValueStore& raw() {
    return vl::KeyValueStore::getInstance();
}

// The latest moment a stored time is read as: 366 days of 86400 seconds below INT_MAX, 2147483647
// - 31622400 = 2115861247. The gap leaves room to add up to 366 days to a time that was read
// without overflowing an int.
const int kLatestTime = INT_MAX - 366 * 86400;

class StoredValuesTest : public vltest::GameFixture {};

// Each case runs twice, before and after the exp table exists, because the upper limits of the
// story number and the exp come from the table once there is one. For current_hp and the times
// with a -1 default, -1 itself is a valid value: a stored hp of -1 is read unchanged, while -7 is
// read as 0.
TEST_F(StoredValuesTest, NumbersOutOfRangeAreReadAsTheNearestValidOneAndLoggedOnce) {
    // key | stored | read without a table | read with the built-in table (chapter as stored first)
    struct Case {
        const char* key;
        int stored;
        int withoutTable;
        // Differs from withoutTable in just two rows: a story number of 2000000000 is read as 101
        // without a table and as 3 with one, and an exp of INT_MAX goes from unlimited to 600.
        int withTable;
        int (*read)();
    } cases[] = {
        {"current_chapter", 10, 9, 9, [] { return ud()->getCurrentChapter(); }},
        {"current_chapter", -1, 0, 0, [] { return ud()->getCurrentChapter(); }},
        {"current_chapter", 2, 2, 2, [] { return ud()->getCurrentChapter(); }},
        {"current_story_number", 2000000000, 101, 3, [] { return ud()->getCurrentStory(); }},
        {"current_story_number", -4, 0, 0, [] { return ud()->getCurrentStory(); }},
        {"current_exp", INT_MAX, INT_MAX, 600, [] { return ud()->getCurrentExp(); }},
        {"current_exp", -3, 0, 0, [] { return ud()->getCurrentExp(); }},
        {"current_hp", INT_MAX, 750, 750, [] { return ud()->getCurrentHP(); }},
        {"current_hp", -1, -1, -1, [] { return ud()->getCurrentHP(); }},
        {"current_hp", -7, 0, 0, [] { return ud()->getCurrentHP(); }},
        {"app_leave_time", INT_MIN, 0, 0, [] { return ud()->getAppLeavetime(); }},
        {"app_leave_time", INT_MAX, kLatestTime, kLatestTime, [] { return ud()->getAppLeavetime(); }},
        {"pre_share_time", -2, -1, -1, [] { return ud()->getPreShareTime(); }},
        {"release_hp_2_time", INT_MAX, kLatestTime, kLatestTime, [] { return ud()->getReleaseHP2Time(); }},
        {"release_tap_2_time", 1700000000, 1700000000, 1700000000, [] { return ud()->getReleaseTap2Time(); }},
        {"star5_review_pre_time", INT_MIN, -1, -1, [] { return ud()->getStar5ReviewPreTime(); }},
    };
    // The pass without a table has to come first, since nothing in the loop takes the table away
    // again once it has been created.
    for (bool withTable : {false, true}) {
        if (withTable) ExpManager::getInstance()->createExpTable("");  // chapter i has i + 1 stories
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.stored) + (withTable ? " table" : ""));
            // Gives the story and exp rows a known chapter to be limited by: chapter 2 has 3
            // stories, hence the 3 in the table. In the current_chapter rows the next write
            // replaces it.
            raw().setInt("current_chapter", 2);
            raw().setInt(c.key, c.stored);
            // A repair is logged once per key until this call, and keys such as current_chapter
            // appear in several rows, so without it a later row could find its log line already
            // used up.
            UserData::forgetRepairs();
            vl::ScopedLogCapture log;
            EXPECT_EQ(c.read(), withTable ? c.withTable : c.withoutTable);
            // The second read must give the same number without logging again; together with the
            // read below, three reads may leave one log line.
            EXPECT_EQ(c.read(), withTable ? c.withTable : c.withoutTable);
            const bool repaired = c.read() != c.stored;
            EXPECT_EQ(log.count(), repaired ? 1 : 0) << log.text();
            if (repaired) {
                EXPECT_NE(log.text().find(c.key), std::string::npos) << log.text();
            }
            // Reads past the getter to show that the repair changes the returned number and leaves
            // the stored one as it was.
            EXPECT_EQ(raw().getInt(c.key, 0), c.stored) << "a getter only reads";
        }
    }
}

// The last chapter accepts one number more than it has stories: with 10 stories, 10 and 11 are
// kept and 12 is read as 11. Chapter 2, in the test above, stops at its own count of 3.
TEST_F(StoredValuesTest, TheLastChapterKeepsItsEndingStoryNumbers) {
    ExpManager::getInstance()->createExpTable("");  // chapter 9 has 10 stories
    raw().setInt("current_chapter", 9);
    for (int story : {10, 11}) {
        raw().setInt("current_story_number", story);
        EXPECT_EQ(ud()->getCurrentStory(), story);
    }
    raw().setInt("current_story_number", 12);
    EXPECT_EQ(ud()->getCurrentStory(), 11);
}

// The store is read before any table is known; the exp is held to the chapter's once it is.
TEST_F(StoredValuesTest, StoredExpIsHeldToTheChaptersOnceTheTableIsKnown) {
    // chapter, stored exp, exp once the built-in table is in, chapter and exp after one more point
    struct Case {
        int chapter, stored;
        double withTable;
        int chapterAfter;
        double expAfter;
    } cases[] = {
        {0, 1215752191, 200, 1, 1},
        {1, 5000, 400, 2, 1},
        {1, 150, 150, 1, 151},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.chapter) + " " + std::to_string(c.stored));
        raw().setInt("current_chapter", c.chapter);
        raw().setInt("current_story_number", 1);
        raw().setInt("current_exp", c.stored);
        vl::ScopedLogCapture log;
        resetGameState();
        ExpManager* exp = ExpManager::getInstance();
        exp->createExpTable("");  // chapter i needs 200 * (i + 1)
        EXPECT_EQ(exp->getCurrentExp(), c.withTable);
        EXPECT_LE(exp->getPersent(), 100.0f);
        exp->addExp(1.0);
        EXPECT_EQ(exp->getCurrentChapter(), c.chapterAfter);
        EXPECT_EQ(exp->getCurrentExp(), c.expAfter);
    }
}

// What the audit stored: every launch used to abort, or to write twelve million keys.
TEST_F(StoredValuesTest, ALaunchOverOutOfRangeProgressRunsTheRules) {
    vl::ScopedLogCapture log;
    raw().setInt("current_chapter", 10);
    raw().setInt("current_story_number", 2000000000);
    raw().setInt("current_exp", INT_MAX);
    raw().setInt("current_hp", INT_MAX);
    raw().setInt("app_leave_time", INT_MIN);
    raw().setInt("release_hp_2_time", INT_MAX);
    ExpManager* exp = ExpManager::getInstance();
    HPManager* hp = HPManager::getInstance();
    // The damaged values are in the store before the managers are reset, and the table is created
    // before recoveryRelease() uses it, so the rules meet the bad progress in the order a launch
    // would.
    exp->reset();
    hp->reset();
    exp->createExpTable("");
    exp->recoveryRelease();
    // The stored chapter 10 and story 2000000000 are read as 9 and 11, so releasing ends at story
    // 11 of chapter 9 instead of counting up to two thousand million.
    EXPECT_TRUE(ud()->getReleaseChapterStory(9, 11));
    EXPECT_FALSE(ud()->getReleaseChapterStory(9, 12)) << "the release loop stops at the ending";
    EXPECT_EQ(exp->getCurrentChapter(), 9);
    EXPECT_NO_THROW(exp->addExp(1.0));
    HPManager::expireTemporaryCap(1800000000);
    // A leave time of INT_MIN taken as it stands would make the time away 1800000000 + 2147483648
    // seconds, too much for an int. It is read as 0, which keeps the difference at 1800000000.
    hp->refillForTimeAway(1800000000);
    EXPECT_GE(hp->getCurrentHP(), 0);
    EXPECT_LE(hp->getCurrentHP(), 750) << "at most the largest gauge, doubled";
    EXPECT_NO_THROW(hp->decrementHP(1.0));
}

}  // namespace
