// Every chapter script that ships with the game, read the way the story player reads it.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "app/velinora-lint/ScriptLint.h"
#include "engine/core/Log.h"
#include "engine/services/FileUtils.h"
#include "engine/ui/ImageInfo.h"
#include "game/shell/AssetPaths.h"
#include "game/story/ScriptParser.h"
#include "tests/support/Harness.h"

namespace {

constexpr int kChapters = 10;

class ShippedScripts : public ::testing::Test {
  protected:
    void SetUp() override {
        savedRoot_ = vl::FileUtils::getInstance().getDefaultRoot();
        vl::FileUtils::getInstance().setDefaultRoot(std::string(vltest::sourceDir()) + "/assets");
    }
    void TearDown() override { vl::FileUtils::getInstance().setDefaultRoot(savedRoot_); }

  private:
    std::string savedRoot_;
};

int countType(const std::vector<Sinario>& records, int type) {
    int n = 0;
    for (const Sinario& r : records) n += r.getType() == type;
    return n;
}

// A "<BR1>" leaves one line feed with no other beside it ("<BR>" leaves two).
bool hasLoneLineFeed(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n') continue;
        if ((i == 0 || text[i - 1] != '\n') && (i + 1 == text.size() || text[i + 1] != '\n')) return true;
    }
    return false;
}

// The built-in exp table gives chapter i exactly i + 1 stories; each must read as a short story.
// The last chapter's story after those is the ending, which its final release opens.
TEST_F(ShippedScripts, EveryStoryOfTheBuiltInTableReadsCleanly) {
    for (int chapter = 0; chapter < kChapters; ++chapter) {
        const std::string text = loadChapterScript(chapter);
        ASSERT_FALSE(text.empty()) << chapterScriptName(chapter);
        for (int story = 1; story <= chapter + 2; ++story) {
            ScriptDiagnostics diag;
            auto records =
                parseChapterScript(text, chapter, story, nullptr, &diag, chapterScriptName(chapter));
            EXPECT_TRUE(diag.empty())
                << chapterScriptName(chapter) << ":" << diag.front().line << " " << diag.front().message;
            if (story == chapter + 2 && chapter + 1 == kChapters) {
                // The story's end opens one story more in the last chapter: the ending, alone.
                ASSERT_EQ(records.size(), 1u) << "the story's end opens an empty story";
                EXPECT_EQ(records[0].getType(), Sinario::Ending);
                continue;
            }
            if (story == chapter + 2) {
                EXPECT_TRUE(records.empty()) << "chapter " << chapter << " has a story " << story;
                continue;
            }
            const int pages = countType(records, Sinario::TextPage);
            EXPECT_GE(pages, 2) << chapter << "/" << story;
            EXPECT_LE(pages, 4) << chapter << "/" << story;
            for (const Sinario& r : records) {
                const bool emptyPage = r.getType() == Sinario::TextPage && r.getText().empty();
                EXPECT_FALSE(emptyPage) << chapter << "/" << story;
            }
        }
    }
}

// Between them the scripts use every line form, and only the last chapter ends the story.
TEST_F(ShippedScripts, UseEveryRecordKindAndEndOnlyInTheLastChapter) {
    std::set<std::pair<int, bool>> kindsAndWaits;
    bool shortBreak = false, paragraphBreak = false;
    for (int chapter = 0; chapter < kChapters; ++chapter) {
        std::vector<Sinario> records;
        readStory(records, chapter, kChapterModeStory, [](int, int) { return true; });
        for (const Sinario& r : records) {
            const bool timed = r.getType() == Sinario::Effect || r.getType() == Sinario::Movie;
            kindsAndWaits.insert({r.getType(), timed && r.getWait()});
            if (r.getType() == Sinario::TextPage) {
                paragraphBreak |= r.getText().find("\n\n") != std::string::npos;
                shortBreak |= hasLoneLineFeed(r.getText());
            }
        }
        const bool ends = !records.empty() && records.back().getType() == Sinario::Ending;
        EXPECT_EQ(countType(records, Sinario::Ending), chapter == kChapters - 1 ? 1 : 0) << chapter;
        EXPECT_EQ(ends, chapter == kChapters - 1) << chapter;
    }
    const std::set<std::pair<int, bool>> expected = {
        {Sinario::TextPage, false}, {Sinario::Effect, false}, {Sinario::Effect, true},
        {Sinario::Movie, false},    {Sinario::Movie, true},   {Sinario::Letter, false},
        {Sinario::Ending, false},
    };
    EXPECT_EQ(kindsAndWaits, expected);
    EXPECT_TRUE(paragraphBreak);
    EXPECT_TRUE(shortBreak);
}

// The linter holds the rules a player would see broken (pictures off screen at the top of their
// pulse, pages too long for the card, titles against scripts, the served tables); the shipped tree
// passes them all.
TEST_F(ShippedScripts, PassTheLinterWithTheServedTables) {
    std::ostringstream out, err;
    const std::string source = vltest::sourceDir();
    EXPECT_EQ(lint::runLint({"--assets", source + "/assets", "--server", source + "/server"}, out, err), 0)
        << out.str() << err.str();
    EXPECT_EQ(out.str(), std::to_string(kChapters) + " scripts, 0 problems\n");
}

// The story player shows an effect picture one pixel per design unit at the top of its pulse: a
// picture narrower than most of the screen would be a small picture there.
TEST_F(ShippedScripts, EffectPicturesAreSharp) {
    auto& files = vl::FileUtils::getInstance();
    files.clearSearchPaths();
    addAssetSearchPaths(files);
    int effects = 0;
    for (int chapter = 0; chapter < kChapters; ++chapter) {
        std::vector<Sinario> records;
        readStory(records, chapter, kChapterModeStory, [](int, int) { return true; });
        for (const Sinario& r : records) {
            if (r.getType() != Sinario::Effect) continue;
            ++effects;
            const vl::ImageInfo picture = vl::loadImageInfo(r.getFileName());
            ASSERT_TRUE(picture.ok) << r.getFileName();
            EXPECT_GE(picture.pixels.width, 480) << r.getFileName() << " would be a small picture";
        }
    }
    EXPECT_GT(effects, 20);
    files.clearSearchPaths();
}

TEST_F(ShippedScripts, MissingChapterFileGivesNoRecords) {
    std::vector<Sinario> records;
    readStory(records, 42, 1, nullptr);
    EXPECT_TRUE(records.empty());
    EXPECT_TRUE(loadChapterScript(-1).empty());
}

}  // namespace
