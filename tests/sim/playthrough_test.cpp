// The whole game, played: a fresh install, headless, from the splash with the shipped documents
// through all ten chapters to the ending and the staff roll, by a player who taps, holds and reads
// every story; one who watches the rewarded video whenever the empty gauge brings one on offer, and
// one who never does and leaves the app until the gauge is full.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/velinora-sim/SimGame.h"
#include "app/velinora-sim/SimPlayer.h"
#include "game/rules/ExpManager.h"
#include "game/shell/UserData.h"
#include "tests/support/Harness.h"

namespace sim {
// Test names and messages name the strategy.
void PrintTo(Strategy strategy, std::ostream* out) {
    *out << strategyName(strategy);
}
}  // namespace sim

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

class Playthrough : public ::testing::TestWithParam<sim::Strategy> {};

TEST_P(Playthrough, AFreshInstallPlaysAllTenChaptersToTheEnd) {
    sim::SimGameOptions options;
    options.assetsDir = std::string(vltest::sourceDir()) + "/assets";
    options.serverDir = std::string(vltest::sourceDir()) + "/server";
    options.draw = true;  // what a player sees is drawn every frame
    sim::SimGame game(options);
    ASSERT_TRUE(game.ok()) << game.error();

    sim::PlayerOptions player;
    player.strategy = GetParam();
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
    // The staff roll opens once, through the main screen's check at the end of the story.
    EXPECT_EQ(r.staffRollOpens, 1);
    EXPECT_TRUE(UserData::getInstance()->getEndingEndFlag());

    ASSERT_EQ(r.chapters.size(), 10u);
    int taps = 0;
    for (const sim::ChapterStats& c : r.chapters) {
        EXPECT_EQ(c.heartsSpent, ExpManager::getInstance()->getChapterExp(c.chapter)) << c.chapter;
        if (GetParam() == sim::Strategy::WatchesVideos)
            EXPECT_GT(c.videosWatched, 0) << "the empty gauge offers a video in every chapter: " << c.chapter;
        else
            EXPECT_GT(c.waits, 0) << "the gauge runs out in every chapter: " << c.chapter;
        taps += c.taps;
    }
    int videos = 0;
    for (const sim::ChapterStats& c : r.chapters) videos += c.videosWatched;
    std::printf("played %.1f h of game time in %d frames, %d taps, %d videos\n", r.gameSeconds / 3600,
                r.frames, taps, videos);
}

INSTANTIATE_TEST_SUITE_P(Strategies, Playthrough,
                         ::testing::Values(sim::Strategy::WatchesVideos, sim::Strategy::NeverWatches),
                         [](const ::testing::TestParamInfo<sim::Strategy>& info) {
                             return info.param == sim::Strategy::WatchesVideos ? "WatchesVideos"
                                                                               : "NeverWatches";
                         });

}  // namespace
