// The layout of the main screen from the shipped image sizes, the puzzle covers of each story, the
// picture of each chapter, the next-story marker and the experience bar.
#include "engine/ui/ProgressTimer.h"
#include "tests/main/MainSceneFixture.h"

namespace maintest {
namespace {

vl::Vec2 anchorPosition(vl::Node* node) {
    return node ? node->getPosition() : vl::Vec2(-1, -1);
}

TEST_F(MainSceneTest, LayoutFollowsTheImageSizesFromTheFooterUp) {
    RecordingMainScene* screen = start();
    vl::Size win = vl::Director::getInstance()->getVisibleSize();
    // Footer buttons 190 x 84, the row's bottom at 100 + 8; tap button 250 x 160 above them.
    // name, z-order, position
    struct Case {
        const char* name;
        int z;
        vl::Vec2 position;
    } cases[] = {
        {"fotter_btn_2", 0, {320, 150}},
        {"fotter_btn_1", 0, {320 - 95 - 8 - 95, 150}},
        {"fotter_btn_3", 0, {320 + 95 + 8 + 95, 150}},
        {"main_cripping_heart", 13, {320, 192 + 10 + 80 + 5}},
        {"heart_frame", 14, {320, 192 + 10 + 80 + 26}},
        {"main_sprite_tag", 1, {320, win.height / 2 + 40}},
    };
    for (const Case& c : cases) {
        vl::Node* node = child(c.name);
        ASSERT_NE(node, nullptr) << c.name << "\n" << harness_->dump();
        EXPECT_EQ(node->getLocalZOrder(), c.z) << c.name;
        EXPECT_EQ(node->getPosition(), c.position) << c.name;
    }
    EXPECT_EQ(anchorPosition(screen->getTapSprite()), vl::Vec2(320, 192 + 10 + 80));
    EXPECT_EQ(screen->getHeartKey(), child("heart_frame"));

    // The 400 x 80 bar sits 55 above the 510-unit picture, its left edge at x = 0.
    vl::Rect picture = screen->getMainSprite()->getBoundingBox();
    vl::Rect box = screen->getExpBox()->getBoundingBox();
    EXPECT_EQ(box, vl::Rect(0, picture.getMaxY() + 55, 400, 80));
    // The 160 x 40 refill frame sits 8 above the tap button's bottom; its label 5 below its centre.
    vl::Rect tap = screen->getTapSprite()->getBoundingBox();
    EXPECT_EQ(screen->getRecoveryTime()->getPosition(), vl::Vec2(320, tap.getMinY() + 8 + 20 - 5));
}

TEST_F(MainSceneTest, CoversAreCutFromTheCellsOfTheFirstPieceWithTheirTabsOutside) {
    RecordingMainScene* screen = start();
    vl::Rect picture = screen->getMainSprite()->getBoundingBox();
    // Cells are 170 units; the anchor is each cover's top-left corner.
    // cover, x offset, y offset (downwards from the top edge)
    struct Case {
        int cover;
        float x, y;
    } cases[] = {{0, 0, 0}, {1, 170 - 62, 0}, {2, 340, 0}, {4, 170, 170 - 62}, {8, 340, 340 - 62}};
    for (const Case& c : cases) {
        vl::Node* cover = child("tag_puzzle_" + std::to_string(c.cover));
        ASSERT_NE(cover, nullptr) << c.cover;
        EXPECT_EQ(cover->getLocalZOrder(), 2);
        EXPECT_EQ(cover->getAnchorPoint(), vl::Vec2(0, 1));
        EXPECT_EQ(cover->getPosition(), vl::Vec2(picture.getMinX() + c.x, picture.getMaxY() - c.y))
            << c.cover;
    }
}

TEST_F(MainSceneTest, EachReleasedStoryLeavesOneCoverOut) {
    // current story, covers still shown
    struct Case {
        int story;
        std::vector<int> shown;
    } cases[] = {
        {1, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {2, {0, 1, 2, 3, 4, 5, 7, 8}},
        {5, {0, 1, 4, 5, 8}},
        {10, {}},
    };
    for (const Case& c : cases) {
        restart();
        progressAt({{1000, 10, 0}}, 0, c.story, 0);
        start();
        std::vector<int> shown;
        for (int i = 0; i < 9; ++i)
            if (child("tag_puzzle_" + std::to_string(i))) shown.push_back(i);
        EXPECT_EQ(shown, c.shown) << "story " << c.story;
    }
}

TEST_F(MainSceneTest, ReleasedCoverOfEachStoryAndCoversOutsideTheGrid) {
    RecordingMainScene* screen = start();
    // story -> the cover it releases; none for story 1 or past 10
    const int expected[] = {-1, -1, 6, 2, 7, 3, 8, 0, 5, 1, 4, -1};
    for (int story = 0; story <= 11; ++story)
        EXPECT_EQ(screen->getReleasePuzzleNumberFromStory(story), expected[story]) << story;
    store()->setCurrentStory(99);
    EXPECT_FALSE(screen->isReleasePuzzle(-1));
    EXPECT_FALSE(screen->isReleasePuzzle(9));
}

TEST_F(MainSceneTest, PictureOfEachChapterAndTheLastChapterComplete) {
    // chapter, current story, picture
    struct Case {
        int chapter, story;
        const char* file;
    } cases[] = {
        {0, 1, "main_story_1.png"},
        {8, 5, "main_story_9.png"},
        {9, 10, "main_story_10.png"},
        {9, 11, "main_story_10_2.png"},
    };
    for (const Case& c : cases) {
        restart();
        progressAt({{1000, 10, 0}}, c.chapter, c.story, 0);
        RecordingMainScene* screen = start();
        EXPECT_EQ(screen->getMainSprite()->getFileName(), c.file) << c.chapter << "/" << c.story;
        EXPECT_TRUE(screen->getMainSprite()->hasImage()) << c.file;
    }
}

TEST_F(MainSceneTest, MarkerTravels310UnitsFromTheBarsLeftEdge) {
    // story-end flag, the marker's distance from the bar's left edge (next story at half the chapter)
    struct Case {
        bool storyEnd;
        float offset;
    } cases[] = {{false, 155}, {true, 310}};
    for (const Case& c : cases) {
        restart();
        progressAt({{200, 2, 0}}, 0, 1, 0);
        store()->setStoryEndFlag(c.storyEnd);
        RecordingMainScene* screen = start();
        vl::Node* marker = child("key_icon_goal");
        ASSERT_NE(marker, nullptr);
        EXPECT_EQ(marker->getLocalZOrder(), 18);
        float barLeft = screen->getExpBox()->getExpProgress()->getBoundingBox().getMinX();
        EXPECT_EQ(marker->getPositionX() - barLeft, c.offset) << c.storyEnd;
        EXPECT_EQ(marker->getPositionY(), screen->getExpBox()->getBoundingBox().getMaxY() - 5);
    }
}

TEST_F(MainSceneTest, ExpBarShowsTruncatedExpOfTheChapterEveryFrame) {
    progressAt({{200, 2, 0}}, 0, 1, 12.7);
    RecordingMainScene* screen = start();
    ExpBox* box = screen->getExpBox();
    EXPECT_EQ(box->getExpLabel()->getString(), "12/200");
    EXPECT_FLOAT_EQ(box->getExpProgress()->getPercentage(), 12.7f / 2);
    harness_->tap(screen->getTapSprite());
    harness_->frame();
    EXPECT_EQ(box->getExpLabel()->getString(), "13/200");
    // The label's bottom-right corner is 5 units inside the bar's right end, 4 above the frame's bottom.
    EXPECT_EQ(box->getExpLabel()->getAnchorPoint(), vl::Vec2(1, 0));
    EXPECT_EQ(box->getExpLabel()->getPosition(), vl::Vec2(40 + 310 - 5, 4));
    EXPECT_EQ(box->getExpProgress()->getPosition(), vl::Vec2(40, 40 + 20 - 8));
}

}  // namespace
}  // namespace maintest
