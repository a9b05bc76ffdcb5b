/*
 * Checks ExpManager's experience rules from both sides: what the manager answers and what it
 * leaves in UserData, whose experience is a whole number while the manager's is a double. Rule
 * tests write a stored progress, reset the game state, hand over a table document and then feed
 * experience or release chapters. Download tests script one HTTP answer, pump frames until the
 * callback has run, and compare the manager's table with the cached document. A parameterized
 * suite sends a list of unusable documents down that same path, first with an empty cache and then
 * with a good document cached.
 */
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/services/HttpClient.h"
#include "engine/services/ScriptedHttpTransport.h"
#include "game/rules/ExpManager.h"
#include "game/shell/UserData.h"
#include "tests/rules/TableDocs.h"
#include "tests/support/GameFixture.h"

namespace {

using vltest::ChapterRow;
using vltest::tableDocument;

ExpManager* exp() {
    return ExpManager::getInstance();
}
UserData* ud() {
    return UserData::getInstance();
}

// Every test gets its own scripted transport, so a table request is answered from the script and
// not from a network.
class ExpRulesTest : public vltest::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        http_ = std::make_shared<vl::ScriptedHttpTransport>();
        vl::HttpClient::getInstance().setTransport(http_);
    }
    void TearDown() override {
        // The client is a singleton that outlives the test, so the script is detached before the
        // fixture goes down.
        vl::HttpClient::getInstance().setTransport(nullptr);
        GameFixture::TearDown();
    }
    // Progress as stored at `chapter`, `story` and `currentExp`, with the table of `rows`.
    void startAt(const std::vector<ChapterRow>& rows, int chapter, int story, double currentExp) {
        // Progress goes into the store before the reset, because the managers start again from
        // what is stored.
        ud()->setCurrentChapter(chapter);
        ud()->setCurrentStory(story);
        ud()->setCurrentExp(static_cast<int>(currentExp));
        resetGameState();
        // The store took only the whole part, so the manager is given the double itself after the
        // reset.
        exp()->setCurrentExp(currentExp);
        ASSERT_TRUE(exp()->createExpTable(tableDocument(rows)));
    }
    // Loads the table from a scripted answer and returns what the callback received.
    const ExpManager* load(long status, const std::string& body, bool fail = false) {
        const std::string url = "http://server.test/velinora/index_table.json";
        if (fail)
            http_->failAt(url, 0);
        else
            http_->respondAt(url, 0, status, body);
        // `received` starts as a pointer that is neither null nor the manager, so a reported
        // failure (null) cannot be confused with a value nobody wrote. It is only compared, never
        // dereferenced.
        bool called = false;
        const ExpManager* received = reinterpret_cast<const ExpManager*>(1);
        // The lambda writes to locals of this function, so the answer has to arrive within the
        // frames pumped below.
        exp()->loadExpTable(url, [&](const ExpManager* manager) {
            called = true;
            received = manager;
        });
        harness_->frames(2);
        // EXPECT and not ASSERT: a GoogleTest ASSERT returns without a value, which does not
        // compile in a function that returns one.
        EXPECT_TRUE(called);
        return received;
    }
    std::shared_ptr<vl::ScriptedHttpTransport> http_;
};

TEST_F(ExpRulesTest, StoriesOpenAtEqualSharesAndTheChapterAtItsExp) {
    // Four stories share 1000 exp, so one opens every 1000 / 4 = 250, which is 25 % of the
    // chapter.
    startAt({{1000, 4, 0}}, 0, 1, 0);
    EXPECT_EQ(exp()->getNextOpenStoryExp(), 250);
    EXPECT_FLOAT_EQ(exp()->getNextOpenStoryExpPersent(), 25.0f);
    // exp after the tap, result, stored story number
    struct Release {
        int at, result, story;
    };
    std::vector<Release> releases;
    // Steps of 1.0 add up exactly in a double, so each threshold is met on its own tap and not one
    // later.
    for (int tap = 1; tap <= 1000; ++tap) {
        int result = exp()->addExp(1.0);
        // addExp answers 0 when nothing opened, 1 for a story and 2 for a finished chapter. The
        // story number is read at once, before later taps move it.
        if (result != 0) releases.push_back({tap, result, ud()->getCurrentStory()});
    }
    // Must be an ASSERT: the loop below indexes four entries.
    ASSERT_EQ(releases.size(), 4u);
    // The fourth share is the chapter's end, so tap 1000 gives 2 instead of 1 and the stored story
    // returns to 1.
    const Release expected[] = {{250, 1, 2}, {500, 1, 3}, {750, 1, 4}, {1000, 2, 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(releases[i].at, expected[i].at) << i;
        EXPECT_EQ(releases[i].result, expected[i].result) << i;
        EXPECT_EQ(releases[i].story, expected[i].story) << i;
    }
    EXPECT_EQ(exp()->getCurrentChapter(), 1);
    EXPECT_EQ(ud()->getCurrentChapter(), 1);
    EXPECT_EQ(exp()->getCurrentExp(), 0.0);
    EXPECT_EQ(ud()->getCurrentExp(), 0);
}

TEST_F(ExpRulesTest, SingleStoryChapterReleasesNothingInside) {
    startAt({{300, 1, 0}}, 0, 1, 0);
    // With one story the share is 300 / 1, the whole chapter: taps 1 to 299 open nothing and tap
    // 300 finishes it with 2.
    EXPECT_EQ(exp()->getNextOpenStoryExp(), 300);
    for (int tap = 1; tap < 300; ++tap) ASSERT_EQ(exp()->addExp(1.0), 0) << tap;
    EXPECT_EQ(exp()->addExp(1.0), 2);
}

TEST_F(ExpRulesTest, SurplusCarriesIntoTheNextChapter) {
    startAt({{1000, 4, 0}}, 0, 4, 999);
    // 999 + 2 = 1001 passes the chapter's 1000, and the 1 left over becomes the next chapter's
    // first exp.
    EXPECT_EQ(exp()->addExp(2.0), 2);
    EXPECT_EQ(exp()->getCurrentExp(), 1.0);
    EXPECT_EQ(ud()->getCurrentExp(), 1);
    EXPECT_EQ(ud()->getCurrentStory(), 1);
}

TEST_F(ExpRulesTest, StoredExpIsTruncated) {
    startAt({{1000, 4, 0}}, 0, 1, 0);
    // 6 × 2.15 = 12.9 is stored as 12, while the percentage still comes from the manager's 12.9:
    // 12.9 / 1000 = 1.29 %. Reading it from the store would give 1.2.
    for (int i = 0; i < 6; ++i) exp()->addExp(2.15);  // 12.9
    EXPECT_EQ(ud()->getCurrentExp(), 12);
    EXPECT_FLOAT_EQ(exp()->getPersent(), 1.29f);
}

TEST_F(ExpRulesTest, LastChapterEndsTheStoryAndFreezesExp) {
    // Chapters count from 0, so 9 is the last of ten and has no chapter to move on to.
    startAt({{1000, 4, 0}}, 9, 4, 999);
    // Filling the last chapter answers 1, not the 2 of the other chapters. The stored story
    // becomes 5, one past the four in the table, and exp stays at 1000 instead of dropping to 0.
    EXPECT_EQ(exp()->addExp(1.0), 1);
    EXPECT_TRUE(exp()->isStoryEnd());
    EXPECT_EQ(ud()->getCurrentStory(), 5);
    EXPECT_EQ(exp()->getCurrentExp(), 1000.0);
    // Once the story has ended addExp answers 0 and adds nothing, so the percentage cannot pass
    // 100.
    EXPECT_EQ(exp()->addExp(2.0), 0);
    EXPECT_EQ(exp()->getCurrentExp(), 1000.0);
    EXPECT_EQ(ud()->getCurrentExp(), 1000);
    EXPECT_FLOAT_EQ(exp()->getPersent(), 100.0f);
    EXPECT_FLOAT_EQ(exp()->getNextOpenStoryExpPersent(), 100.0f);
}

TEST_F(ExpRulesTest, BuiltInTableAndItsTexts) {
    exp()->createExpTable("");
    for (int i = 0; i < 10; ++i) {
        // Chapter i asks for 200 × (i + 1) exp and holds i + 1 stories: 200 and 1 for the first,
        // 2000 and 10 for the last.
        EXPECT_EQ(exp()->getChapterExp(i), 200 * (i + 1));
        EXPECT_EQ(exp()->getStoryCount(i), i + 1);
        EXPECT_EQ(exp()->getTitle(i), "");
    }
    // Text and title are joined by a space, which stays at the end when the title is empty.
    EXPECT_EQ(exp()->getChapterTextAndTitle(0), "第1章 ");
    EXPECT_EQ(exp()->getChapterText(9), "第10章");
    EXPECT_TRUE(exp()->getHeartList().empty());
    // Ten chapters end at index 9; 10 is the first index out of range.
    EXPECT_THROW(exp()->getTitle(10), std::out_of_range);

    // Under the version-2 rules the gauge still has a size on the built-in table.
    ud()->setAppVersion2(true);
    exp()->reset();
    exp()->createExpTable("");
    EXPECT_EQ(exp()->getHeartList(), (std::vector<int>{170, 170, 200, 225, 225, 225, 280, 300, 350, 375}));
}

TEST_F(ExpRulesTest, DownloadIsCachedAndReadWithHeartsUnderVersion2) {
    ud()->setAppVersion2(true);
    // Two rows describe ten chapters: the last row is repeated, so chapters 1 to 9 all read 2000
    // exp, 5 stories and 160 hearts.
    const std::string doc = tableDocument({{1000, 4, 150}, {2000, 5, 160}}, true);
    EXPECT_EQ(load(200, doc), exp());
    // The cache keeps the document as it was received, not a rewritten form of the parsed table.
    EXPECT_EQ(ud()->getJsonExpTable(), doc);
    EXPECT_EQ(exp()->getHeartList(), (std::vector<int>{150, 160, 160, 160, 160, 160, 160, 160, 160, 160}));
    EXPECT_EQ(exp()->getChapterTextAndTitle(1), "第2章 title1");
}

TEST_F(ExpRulesTest, EmptyBodyIsCachedAndGivesTheBuiltInTable) {
    // The earlier cache says 1000 for chapter 0, so the 200 read at the end shows that it was not
    // used.
    ud()->setJsonExpTable(tableDocument({{1000, 4, 0}}));
    EXPECT_EQ(load(200, ""), exp());
    EXPECT_EQ(ud()->getJsonExpTable(), "");
    EXPECT_EQ(exp()->getChapterExp(0), 200);
}

TEST_F(ExpRulesTest, FailedDownloadUsesTheCacheAndReportsFailure) {
    // 1234 occurs neither in the built-in table (200) nor in the error page below (999), so the
    // value read tells which source was used.
    const std::string cached = tableDocument({{1234, 2, 0}});
    ud()->setJsonExpTable(cached);
    // Null reports the failed download only; the manager still ends up with a usable table.
    EXPECT_EQ(load(0, "", true), nullptr);
    EXPECT_EQ(exp()->getChapterExp(0), 1234);
    EXPECT_EQ(ud()->getJsonExpTable(), cached);
    // A server's error page is not the table: it must not replace the cache either.
    EXPECT_EQ(load(404, tableDocument({{999, 3, 0}})), nullptr);
    EXPECT_EQ(exp()->getChapterExp(0), 1234);
    EXPECT_EQ(ud()->getJsonExpTable(), cached);
}

// A document the rules cannot run on, and whether it is read under the version-2 rules.
struct Malformed {
    // Becomes part of the test's name, so it has to be unique and made of letters, digits and
    // underscores.
    const char* name;
    std::string document;
    bool version2;
};

std::vector<Malformed> malformedTables() {
    using vltest::chapterObject;
    // Each chapter is valid; only their number is wrong, one short of ten.
    auto nine = std::vector<std::string>(9, chapterObject({1000, 4, 100}, 0, true));
    // Puts `object` in place of the fourth of ten valid chapters, so a refusal can only come from
    // that one.
    auto withChapter3 = [](const std::string& object) {
        std::vector<std::string> chapters;
        for (int i = 0; i < 10; ++i) chapters.push_back(chapterObject({1000, 4, 100}, i, true));
        chapters[3] = object;
        return vltest::documentOf(chapters);
    };
    // Each entry breaks one thing and keeps the rest valid. The heart cases run under version 2,
    // because version 1 accepts a table without hearts. An exp of 1e20 is a number the parser can
    // hold but the rules refuse, whereas 1e999 is beyond a double already.
    return {
        {"not_json", "{\"table\": [", false},
        {"not_an_object", "[1, 2, 3]", false},
        {"no_table", "{\"tables\": []}", false},
        {"table_not_array", "{\"table\": {}}", false},
        {"nine_chapters", vltest::documentOf(nine), false},
        {"chapter_not_object", withChapter3("17"), false},
        {"no_exp", withChapter3("{\"separate\": 4, \"chapter_text\": \"a\", \"title\": \"b\"}"), false},
        {"no_separate", withChapter3("{\"exp\": 4, \"chapter_text\": \"a\", \"title\": \"b\"}"), false},
        {"no_text", withChapter3("{\"exp\": 4, \"separate\": 4, \"title\": \"b\"}"), false},
        {"no_title", withChapter3("{\"exp\": 4, \"separate\": 4, \"chapter_text\": \"a\"}"), false},
        {"no_heart_v2", withChapter3(chapterObject({1000, 4, 0}, 3, false)), true},
        {"exp_is_string",
         withChapter3("{\"exp\": \"4\", \"separate\": 4, \"chapter_text\": \"a\", \"title\": \"b\"}"), false},
        {"title_is_number",
         withChapter3("{\"exp\": 4, \"separate\": 4, \"chapter_text\": \"a\", \"title\": 5}"), false},
        {"heart_is_bool_v2",
         withChapter3("{\"exp\": 4, \"separate\": 4, \"chapter_text\": \"a\", \"title\": \"b\", "
                      "\"heart\": true}"),
         true},
        {"separate_zero", withChapter3(chapterObject({1000, 0, 100}, 3, true)), false},
        {"separate_fraction",
         withChapter3("{\"exp\": 4, \"separate\": 0.5, \"chapter_text\": \"a\", \"title\": \"b\"}"), false},
        {"too_many_stories", withChapter3(chapterObject({1000, 101, 100}, 3, true)), false},
        {"exp_zero", withChapter3(chapterObject({0, 4, 100}, 3, true)), false},
        {"heart_zero_v2", withChapter3(chapterObject({1000, 4, 0}, 3, true)), true},
        {"exp_too_big",
         withChapter3("{\"exp\": 1e20, \"separate\": 4, \"chapter_text\": \"a\", \"title\": \"b\"}"), false},
        {"title_of_4_mb",
         withChapter3("{\"exp\": 4, \"separate\": 4, \"chapter_text\": \"a\", \"title\": \"" +
                      std::string(4u << 20, 'T') + "\"}"),
         false},
        {"text_over_its_bound",
         withChapter3("{\"exp\": 4, \"separate\": 4, \"chapter_text\": \"" +
                      std::string(ExpTable::kMaxTextBytes + 1, 'a') + "\", \"title\": \"b\"}"),
         false},
        {"number_overflows_parser",
         withChapter3("{\"exp\": 1e999, \"separate\": 4, \"chapter_text\": \"a\", "
                      "\"title\": \"b\"}"),
         false},
    };
}

class MalformedTableTest : public ExpRulesTest, public ::testing::WithParamInterface<Malformed> {};

// An unusable download is not cached: the last good document stays the fallback of later starts.
TEST_P(MalformedTableTest, FallsBackToTheCacheThenTheBuiltInTableReportsFailureAndIsNotCached) {
    const Malformed& bad = GetParam();
    ud()->setAppVersion2(bad.version2);
    ExpTable unused;
    // Makes sure that the parser itself refuses the document; otherwise the fallbacks below would
    // be tested for some other reason.
    ASSERT_FALSE(ExpTable::parse(bad.document, bad.version2, unused));

    // Nothing cached: the built-in table, with the version-1 gauge sizes under the version-2 rules.
    // The refusal is a warning that says why.
    {
        vl::ScopedLogCapture log;
        EXPECT_EQ(load(200, bad.document), nullptr);
        EXPECT_NE(log.text().find("exp table refused: "), std::string::npos) << log.text();
    }
    EXPECT_EQ(ud()->getJsonExpTable(), "");
    // 2000 is the built-in figure for the last chapter; the good document further down has 1000
    // there, which keeps the two fallbacks apart.
    EXPECT_EQ(exp()->getChapterExp(9), 2000);
    EXPECT_EQ(exp()->getChapterText(3), "第4章");
    if (bad.version2)
        EXPECT_EQ(exp()->getHeartList()[9], 375);
    else
        EXPECT_TRUE(exp()->getHeartList().empty());

    // A good document cached before: that one.
    const std::string good = tableDocument({{1000, 4, 120}}, true);
    // The good document carries hearts, so it can be read under either version.
    ud()->setJsonExpTable(good);
    // Clears the built-in table left by the first half, so that what is read next comes from the
    // second load.
    exp()->reset();
    EXPECT_EQ(load(200, bad.document), nullptr);
    EXPECT_EQ(exp()->getChapterExp(9), 1000);
    EXPECT_EQ(exp()->getTitle(3), "title3");
    EXPECT_EQ(exp()->getHeartList().size(), bad.version2 ? 10u : 0u);
    EXPECT_EQ(ud()->getJsonExpTable(), good);

    // The next start without a network still has the good table.
    exp()->reset();
    EXPECT_EQ(load(0, "", true), nullptr);
    EXPECT_EQ(exp()->getChapterExp(9), 1000);
}

// The bound is the longest text shown; one the server sends at the bound is read as it is, and one
// over it costs one short log line.
TEST_F(ExpRulesTest, ATextOrTitleAtItsBoundIsReadAndOneOverItRefusesTheDocumentInOneLine) {
    const std::string longest(ExpTable::kMaxTextBytes, 'x');
    std::vector<std::string> chapters;
    // Only the very last title gets the extra "y", so nineteen texts at the bound are passed
    // before the one that is refused.
    for (int i = 0; i < 10; ++i)
        chapters.push_back("{\"exp\": 100, \"separate\": 1, \"chapter_text\": \"" + longest +
                           "\", \"title\": \"" + longest + (i == 9 ? "y" : "") + "\"}");
    vl::ScopedLogCapture log;
    EXPECT_EQ(load(200, vltest::documentOf(chapters)), nullptr);
    EXPECT_EQ(log.count(), 1);
    EXPECT_LT(log.text().size(), 200u) << log.text();
    // Chapter 8 has no extra byte, so copying it over chapter 9 leaves every text exactly at the
    // bound.
    chapters[9] = chapters[8];
    EXPECT_EQ(load(200, vltest::documentOf(chapters)), exp());
    EXPECT_EQ(exp()->getTitle(9), longest);
}

// The documents are built when GoogleTest registers the tests, before any SetUp, so
// malformedTables() must not depend on the fixture.
INSTANTIATE_TEST_SUITE_P(Documents, MalformedTableTest, ::testing::ValuesIn(malformedTables()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExpRulesTest, RecoveryReleaseSetsTheFlagsTheProgressImplies) {
    // Chapter 2 at story 2 implies chapters 0 to 2 open, all three stories of chapter 1, and
    // chapter 2 only up to story 2.
    startAt({{1000, 3, 0}}, 2, 2, 0);
    exp()->recoveryRelease();
    for (int chapter = 0; chapter <= 2; ++chapter) EXPECT_TRUE(ud()->getReleaseChapter(chapter)) << chapter;
    EXPECT_FALSE(ud()->getReleaseChapter(3));
    for (int story = 1; story <= 3; ++story) EXPECT_TRUE(ud()->getReleaseChapterStory(1, story)) << story;
    EXPECT_TRUE(ud()->getReleaseChapterStory(2, 2));
    EXPECT_FALSE(ud()->getReleaseChapterStory(2, 3));
    // Recovery leaves story 0 unset, unlike oneStoryRelease, which sets the stories from 0.
    EXPECT_FALSE(ud()->getReleaseChapterStory(0, 0));
}

TEST_F(ExpRulesTest, OneStoryReleaseCompletesTheChapter) {
    startAt({{1000, 3, 0}}, 4, 2, 600);
    // Without an argument the current chapter is completed. The 600 exp already earned are
    // dropped, not carried over: chapter 5 starts at 0.
    exp()->oneStoryRelease();
    for (int story = 0; story <= 3; ++story) EXPECT_TRUE(ud()->getReleaseChapterStory(4, story)) << story;
    EXPECT_TRUE(ud()->getReleaseChapter(5));
    EXPECT_TRUE(ud()->getReleaseChapterStory(5, 1));
    EXPECT_EQ(exp()->getCurrentChapter(), 5);
    EXPECT_EQ(exp()->getCurrentExp(), 0.0);
    EXPECT_EQ(ud()->getCurrentChapter(), 5);
    EXPECT_EQ(ud()->getCurrentStory(), 1);
    EXPECT_EQ(ud()->getCurrentExp(), 0);

    // A given chapter overrides the current one: progress stands at 5, yet 7 is completed and 8
    // becomes current.
    exp()->oneStoryRelease(7);
    EXPECT_TRUE(ud()->getReleaseChapterStory(7, 3));
    EXPECT_EQ(ud()->getCurrentChapter(), 8);
}

TEST_F(ExpRulesTest, ReleasingTheLastChapterReleasesEverything) {
    startAt({{1000, 3, 0}}, 9, 1, 10);
    exp()->oneStoryRelease();
    EXPECT_TRUE(exp()->isStoryEnd());
    EXPECT_TRUE(ud()->getEndingEndFlag());
    // The story number goes to 11, far past the three in the table, and exp is set to the full
    // 1000 although only 10 had been earned.
    EXPECT_EQ(ud()->getCurrentStory(), 11);
    EXPECT_EQ(ud()->getCurrentExp(), 1000);
    // Chapters 0 to 8 were never released one by one here; finishing the last one sets their flags
    // as well.
    for (int chapter = 0; chapter < 10; ++chapter) {
        EXPECT_TRUE(ud()->getReleaseChapter(chapter)) << chapter;
        EXPECT_TRUE(ud()->getReleaseChapterStory(chapter, 3)) << chapter;
    }
    EXPECT_TRUE(ud()->getReleaseChapterStory(9, 11));
    EXPECT_EQ(exp()->addExp(1.0), 0);
}

}  // namespace
