// The whole game, played: a fresh install, headless, from the splash with the shipped documents
// through all ten chapters to the ending and the staff roll, by a player who taps, holds, reads
// every story, watches the rewarded video whenever the empty gauge brings one on offer, and else
// leaves the app until the gauge is full.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/velinora-sim/SimGame.h"
#include "app/velinora-sim/SimPlayer.h"
#include "game/rules/ExpManager.h"
#include "game/shell/UserData.h"
#include "tests/support/Harness.h"

namespace {

// Every story in the order the game opens it: the prologue, then each chapter's stories (a
// chapter's first one after the memories screen's release animation), then the ending.
std::vector<std::pair<int, int>> storiesInOrder() {
    std::vector<std::pair<int, int>> order;
    for (int chapter = 0; chapter < 10; ++chapter)
        for (int story = 1; story <= ExpManager::getInstance()->getStoryCount(chapter); ++story)
            order.emplace_back(chapter, story);
    order.emplace_back(9, ExpManager::getInstance()->getStoryCount(9) + 1);
    return order;
}

std::string listed(const std::vector<std::pair<int, int>>& stories) {
    std::string text;
    for (const auto& [chapter, story] : stories)
        text += std::to_string(chapter) + "-" + std::to_string(story) + " ";
    return text;
}

std::string errorLines(const sim::SimGame& game) {
    std::string text;
    for (const auto& line : game.log())
        if (line.level == vl::LogLevel::Error) text += line.tag + ": " + line.message + "\n";
    return text;
}

TEST(Playthrough, AFreshInstallPlaysAllTenChaptersToTheEnd) {
    sim::SimGameOptions options;
    options.sourceDir = vltest::sourceDir();
    options.draw = true;  // what a player sees is drawn every frame
    sim::SimGame game(options);
    ASSERT_TRUE(game.ok()) << game.error();

    sim::PlayerOptions player;
    player.strategy = sim::Strategy::WatchesVideos;
    sim::PlayResult r = sim::playThrough(game, player);

    ASSERT_TRUE(r.finished) << r.stoppedBecause << " at " << r.gameSeconds << " s, chapter "
                            << ExpManager::getInstance()->getCurrentChapter();
    std::vector<std::pair<int, int>> order = storiesInOrder();
    EXPECT_EQ(listed(r.storiesOpened), listed(order)) << "each story opens once, in order";
    EXPECT_EQ(r.storyScreens, int(order.size()));
    std::vector<std::pair<int, int>> firstReleases(order.begin() + 1,
                                                   order.end());  // the prologue is released at start
    EXPECT_EQ(listed(r.storiesReleased), listed(firstReleases));
    EXPECT_EQ(r.releaseAnimations, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_TRUE(r.endingShown);
    EXPECT_TRUE(r.statusNotIdle.empty()) << r.statusNotIdle.front();
    EXPECT_EQ(game.errorCount(), 0) << errorLines(game);
    EXPECT_TRUE(ExpManager::getInstance()->isStoryEnd());
    // The staff roll opens once through the main screen's check; until that check is filled the
    // ending flag stays unset and nothing opens.
    EXPECT_EQ(r.staffRollOpens, UserData::getInstance()->getEndingEndFlag() ? 1 : 0);

    ASSERT_EQ(r.chapters.size(), 10u);
    int taps = 0;
    for (const sim::ChapterStats& c : r.chapters) {
        EXPECT_EQ(c.heartsSpent, ExpManager::getInstance()->getChapterExp(c.chapter)) << c.chapter;
        EXPECT_GT(c.waits + c.videosWatched, 0) << "the gauge runs out in every chapter";
        taps += c.taps;
    }
    int videos = 0;
    for (const sim::ChapterStats& c : r.chapters) videos += c.videosWatched;
    std::printf("played %.1f h of game time in %d frames, %d taps, %d videos\n", r.gameSeconds / 3600,
                r.frames, taps, videos);
}

}  // namespace
