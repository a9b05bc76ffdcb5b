/*
 * Checks how a small JSON document becomes the text a player shares and the switch for the
 * five-star review. A document goes through createAppInfo, which replaces both values or, when it
 * is unusable, neither; getShareText then fills the template with chapter and story, or falls back
 * to a text from the settings when there is no template. The same path is run from a scripted HTTP
 * answer, with time moved by hand. Both values are static, so tests that expect old values to
 * survive set them first.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/services/HttpClient.h"
#include "engine/services/ScriptedHttpTransport.h"
#include "engine/services/Settings.h"
#include "game/rules/ExpManager.h"
#include "game/shell/AppInfo.h"
#include "game/shell/UserData.h"
#include "tests/support/GameFixture.h"
#include "tests/support/Harness.h"

namespace {

// The HTTP client and the settings are singletons that outlive a test, so the scripted transport
// and the values set here are removed before the base class takes the game down.
class AppInfoTest : public vltest::GameFixture {
  protected:
    void TearDown() override {
        vl::HttpClient::getInstance().setTransport(nullptr);
        vl::Settings::getInstance().clear();
        GameFixture::TearDown();
    }
};

TEST_F(AppInfoTest, StartsEmptyAndOff) {
    EXPECT_EQ(AppInfo::getShareTemplate(), "");
    EXPECT_FALSE(AppInfo::isStar5Review());
}

TEST_F(AppInfoTest, ReadsBothValuesAndIgnoresOthers) {
    ASSERT_TRUE(AppInfo::createAppInfo(R"({"share":"第%d章 %d話","star5_review":true,"version":2})"));
    EXPECT_EQ(AppInfo::getShareTemplate(), "第%d章 %d話");
    EXPECT_TRUE(AppInfo::isStar5Review());

    // An empty document clears both.
    EXPECT_TRUE(AppInfo::createAppInfo(""));
    EXPECT_EQ(AppInfo::getShareTemplate(), "");
    EXPECT_FALSE(AppInfo::isStar5Review());
}

TEST_F(AppInfoTest, UnusableDocumentKeepsThePreviousValues) {
    // Well formed apart from its size: 4 << 20 is 4194304 bytes of share text.
    const std::string huge = "{\"share\":\"" + std::string(4u << 20, 's') + "\",\"star5_review\":false}";
    const std::string unusable[] = {
        "not json",
        R"({"share":"x",)",
        R"(["share","star5_review"])",
        R"("share")",
        "true",
        R"({"star5_review":false})",
        R"({"share":"other"})",
        R"({"share":"other","star5_review":1})",
        R"({"share":"other","star5_review":"false"})",
        R"({"share":"other","star5_review":null})",
        R"({"share":3,"star5_review":false})",
        R"({"share":["other"],"star5_review":false})",
        R"({"share":"other","star5_review":1e999})",
        // A whole document followed by what a proxy or a captive portal appends.
        "{\"share\":\"other\",\"star5_review\":false}\n<html><body>Sign in</body></html>",
        R"({"share":"other","star5_review":false}{"share":"again"})",
        // A share text no post could hold.
        huge,
        "{\"share\":\"" + std::string(AppInfo::kMaxShareTemplateBytes + 1, 's') +
            "\",\"star5_review\":false}",
    };
    // Every entry fails as a whole. Where one value is fine and the other missing or of the wrong
    // type, the good one must not be taken over either, or the template would read "other".
    for (const std::string& text : unusable) {
        SCOPED_TRACE(text.substr(0, 80));
        // Sets the old values anew for each entry, so an entry wrongly accepted cannot hide behind
        // the one before it.
        ASSERT_TRUE(AppInfo::createAppInfo(R"({"share":"%d-%d","star5_review":true})"));
        // Capturing starts after the accepted document, so the single line counted belongs to the
        // refusal. The 300-byte limit keeps a refused document of megabytes from being copied into
        // the log.
        vl::ScopedLogCapture log;
        EXPECT_FALSE(AppInfo::createAppInfo(text));
        EXPECT_EQ(log.count(), 1) << log.text().substr(0, 300);
        EXPECT_LT(log.text().size(), 300u);
        EXPECT_EQ(AppInfo::getShareTemplate(), "%d-%d");
        EXPECT_TRUE(AppInfo::isStar5Review());
    }
}

TEST_F(AppInfoTest, TemplateFillsOnlyTheFirstTwoMarks) {
    struct Case {
        const char* text;  // template
        int chapter, story;
        const char* filled;
    };
    // Marks are replaced from left to right, chapter first, and a third one stays as text:
    // "%d%d%d" with 2 and 3 gives "23%d". A doubled percent sign is no escape, so in "%%d" the
    // first sign stays and the "%d" after it becomes 4, giving "%4".
    const Case cases[] = {
        {"第%d章 %d話", 2, 3, "第2章 3話"},
        {"%d%d%d", 2, 3, "23%d"},
        {"%d only", 9, 10, "9 only"},
        {"no marks", 1, 1, "no marks"},
        // Other conversions and lone percent signs are plain text, never a format.
        {"%s %n %x %d", 0, 7, "%s %n %x 0"},
        {"100%% %d-%d", 4, 5, "100%% 4-5"},
        {"%%d", 4, 5, "%4"},
        {"end %", 1, 2, "end %"},
        {"%D %d", 1, 2, "%D 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(AppInfo::fillTemplate(c.text, c.chapter, c.story), c.filled);
        // The text is pasted into the JSON unescaped, which works as long as no case holds a quote
        // or a backslash.
        ASSERT_TRUE(
            AppInfo::createAppInfo(std::string(R"({"star5_review":false,"share":")") + c.text + "\"}"));
        EXPECT_EQ(AppInfo::getShareText(c.chapter, c.story), c.filled);
    }
}

// No document is read here, so the template is empty and the settings text gets a space and
// "chapter-story" added. Chapter 0 is written as it is, not counted from 1.
TEST_F(AppInfoTest, NoTemplateGivesTheBuiltInText) {
    vl::Settings::getInstance().set("share_text", "ヴェリノーラ https://velinora.example/app");
    EXPECT_EQ(AppInfo::getShareText(2, 3), "ヴェリノーラ https://velinora.example/app 2-3");
    EXPECT_EQ(AppInfo::getShareText(0, 10), "ヴェリノーラ https://velinora.example/app 0-10");
}

TEST_F(AppInfoTest, ShippedSettingsCarryABuiltInText) {
    ASSERT_TRUE(vl::Settings::getInstance().load(std::string(vltest::sourceDir()) + "/assets/settings.json"));
    const std::string text = AppInfo::getShareText(1, 2);
    // The added " 1-2" alone is 4 bytes, so anything longer proves that the shipped text is not
    // empty.
    EXPECT_GT(text.size(), std::string(" 1-2").size());
    EXPECT_NE(text.find("https://"), std::string::npos) << text;
}

// The template fills in the chapter index, one less than the "第3章" the player reads: the shipped
// text counts the chapters read, so a post never names a chapter other than the one on screen.
TEST_F(AppInfoTest, ShippedShareTextCountsTheChaptersReadNotTheIndexAsAChapter) {
    std::ifstream file(std::string(vltest::sourceDir()) + "/server/velinora/and/appinfo.json");
    std::stringstream document;
    document << file.rdbuf();
    // A file that could not be opened would give an empty string, which createAppInfo accepts; the
    // comparison below is what would then fail.
    ASSERT_TRUE(AppInfo::createAppInfo(document.str()));
    // a player in the third chapter (index 2) with two of its stories out
    EXPECT_EQ(AppInfo::getShareText(2, 2),
              "ヴェリノーラで物語を読んでいます（2章読了・次の章はストーリー2まで） #ヴェリノーラ");
}

// The player's position comes from the current chapter and the stories released in it.
class AppInfoPositionTest : public vltest::GameFixture {
  protected:
    void TearDown() override {
        vl::Settings::getInstance().clear();
        vltest::GameFixture::TearDown();
    }
};

TEST_F(AppInfoPositionTest, ShareTextUsesThePlayersPosition) {
    ExpManager::getInstance()->setCurrentChapter(2);
    UserData::getInstance()->setCurrentStory(3);
    vl::Settings::getInstance().set("share_text", "ヴェリノーラ");
    // Without arguments the position comes from the two managers set above, for the built-in text
    // here and for the template below.
    EXPECT_EQ(AppInfo::getShareText(), "ヴェリノーラ 2-3");
    ASSERT_TRUE(AppInfo::createAppInfo(R"({"share":"第%d章 %d話","star5_review":false})"));
    EXPECT_EQ(AppInfo::getShareText(), "第2章 3話");
}

TEST_F(AppInfoTest, FetchFillsTheValuesOnlyWhenADocumentArrives) {
    struct Case {
        const char* what;
        bool transferFails;
        long status;
        const char* body;
        bool callbackExpected;
        const char* shareAfter;
        bool reviewAfter;
    };
    // The callback tells that an answer with a good status came, not that it was usable: the
    // malformed document calls it and keeps the old values, while the empty body calls it and
    // clears them. A 404 is ignored even though its body would parse.
    const Case cases[] = {
        {"document", false, 200, R"({"share":"新%d-%d","star5_review":true})", true, "新%d-%d", true},
        {"transfer failed", true, 0, "", false, "old", false},
        {"not found", false, 404, R"({"share":"new","star5_review":true})", false, "old", false},
        {"malformed document", false, 200, R"({"share":"new"})", true, "old", false},
        {"empty body", false, 200, "", true, "", false},
    };
    vltest::Harness h;
    auto transport = std::make_shared<vl::ScriptedHttpTransport>();
    vl::HttpClient::getInstance().setTransport(transport);
    vl::Settings::getInstance().set("server_base", "http://info.test");
    const std::string url = "http://info.test/velinora/and/appinfo.json";
    EXPECT_EQ(AppInfo::appInfoUrl(), url);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(AppInfo::createAppInfo(R"({"share":"old","star5_review":false})"));
        if (c.transferFails)
            transport->failAt(url, vl::Clock::nowPrecise() + 0.3);
        else
            transport->respondAt(url, vl::Clock::nowPrecise() + 0.3, c.status, c.body);
        int calls = 0;
        vl::ScopedLogCapture log;
        AppInfo::loadAppInfo(url, [&calls] { ++calls; });
        // The answer is due 0.3 s after the request. This step stops at 0.25 s, where the old
        // template must still stand, and the next one reaches 0.35 s, just past it.
        h.step(0.25);
        EXPECT_EQ(AppInfo::getShareTemplate(), "old") << "not before the answer";
        h.step(0.1);
        EXPECT_EQ(calls, c.callbackExpected ? 1 : 0);
        EXPECT_EQ(AppInfo::getShareTemplate(), c.shareAfter);
        EXPECT_EQ(AppInfo::isStar5Review(), c.reviewAfter);
    }
}

}  // namespace
