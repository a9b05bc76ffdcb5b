// A chapter is data: an eleventh chapter added to a copy of the assets (its script, its pictures)
// and to the exp table (one row) is played to the end like the ten shipped ones, with no code
// changed for it.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/velinora-sim/SimGame.h"
#include "app/velinora-sim/SimPlayer.h"
#include "engine/services/Json.h"
#include "game/rules/Chapters.h"
#include "game/rules/ExpManager.h"
#include "game/shell/UserData.h"
#include "tests/support/Harness.h"

namespace {

namespace fs = std::filesystem;

// The temporary stream closes at the end of the statement, so the file is complete before anything
// reads it. Binary mode keeps line ends and UTF-8 bytes as given.
void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The shipped assets with chapter index 10 after chapter 9; the ending moves to the new chapter.
fs::path assetsWithEleventhChapter(const fs::path& folder) {
    const fs::path source = fs::path(vltest::sourceDir()) / "assets";
    // Changes go to a copy, so the shipped assets stay as they are for the other tests.
    const fs::path assets = folder / "assets";
    fs::copy(source, assets, fs::copy_options::recursive);
    std::string nine = sim::readFile((assets / "story/chapter9.txt").string());
    // Cuts from the header of number 11 to the end of the file, which takes the ending out of
    // chapter 9. Were the header not found, substr would keep the whole text and the old ending
    // with it.
    nine = nine.substr(0, nine.find("{\"chapter\": 9, \"number\": 11}"));
    writeFile(assets / "story/chapter9.txt", nine);
    // Two stories and then the ending as number 3. Chapter indices start at 0, so index 10 is the
    // eleventh chapter.
    writeFile(assets / "story/chapter10.txt",
              "{\"chapter\": 10, \"number\": 1}\n"
              "十一章目の一頁。\n<PG>\n"
              "{\"chapter\": 10, \"number\": 2}\n"
              "十一章目の二話。<BR>\n終わり。\n<PG>\n"
              "{\"chapter\": 10, \"number\": 3}\n"
              "{\"ending\": true}\n");
    // Picture names count from 1, one ahead of the chapter index, so chapter 10 needs
    // main_story_11. The tenth chapter's pictures stand in for it.
    for (const char* suffix : {".png", "_2.png", "_m.png"})
        fs::copy_file(assets / ("image/main_story_10" + std::string(suffix)),
                      assets / ("image/main_story_11" + std::string(suffix)));
    return assets;
}

std::string tableWithEleventhRow() {
    picojson::value table;
    const std::string shipped =
        sim::readFile(std::string(vltest::sourceDir()) + "/server/velinora/index_table2.json");
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(vl::parseJson(shipped, table));
    picojson::object row;
    row["exp"] = picojson::value(60.0);
    // Equal to the number of stories the new script has before its ending.
    row["separate"] = picojson::value(2.0);
    row["chapter_text"] = picojson::value(std::string("第11章"));
    row["title"] = picojson::value(std::string("新しい章"));
    row["heart"] = picojson::value(400.0);
    // A row's place in the array is its chapter index: after the ten shipped rows, this one is 10.
    table.get<picojson::object>()["table"].get<picojson::array>().push_back(picojson::value(row));
    return table.serialize();
}

TEST(EleventhChapter, IsPlayedToTheEndFromItsScriptAndTableRowAlone) {
    // A writable array, since mkdtemp puts the final name over the X's.
    char pattern[] = "/tmp/velinora_eleventh_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path folder = pattern;
    sim::SimGameOptions options;
    options.serverDir = std::string(vltest::sourceDir()) + "/server";
    options.assetsDir = assetsWithEleventhChapter(folder).string();
    options.expTableDocument = tableWithEleventhRow();
    {
        // The game lives in its own block so that it is gone before its assets folder is removed
        // below.
        sim::SimGame game(options);
        ASSERT_TRUE(game.ok()) << game.error();
        EXPECT_EQ(Chapters::count(), 11);

        sim::PlayerOptions player;
        player.strategy = sim::Strategy::WatchesVideos;
        const sim::PlayResult r = sim::playThrough(game, player);
        ASSERT_TRUE(r.finished) << r.stoppedBecause << ", chapter "
                                << ExpManager::getInstance()->getCurrentChapter();
        ASSERT_EQ(r.chapters.size(), 11u);
        EXPECT_EQ(r.chapters.back().chapter, 10);
        // Has to hold before end() - 3 is formed, which is undefined on a shorter list.
        ASSERT_GE(r.storiesOpened.size(), 3u);
        const std::vector<std::pair<int, int>> lastOpened(r.storiesOpened.end() - 3, r.storiesOpened.end());
        std::string opened;
        for (const auto& [chapter, story] : r.storiesOpened)
            opened += std::to_string(chapter) + "-" + std::to_string(story) + " ";
        EXPECT_EQ(lastOpened, (std::vector<std::pair<int, int>>{{10, 1}, {10, 2}, {10, 3}})) << opened;
        // The memories screen has released the new chapter as well, after those of the shipped
        // ones.
        EXPECT_EQ(r.releaseAnimations.back(), 10);
        EXPECT_TRUE(r.endingShown);
        EXPECT_EQ(r.staffRollOpens, 1);
        EXPECT_EQ(game.errorCount(), 0);
        EXPECT_TRUE(UserData::getInstance()->getReleaseChapterStory(10, 3));
    }
    fs::remove_all(folder);
}

}  // namespace
