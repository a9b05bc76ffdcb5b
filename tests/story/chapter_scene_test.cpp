// The memories screen driven through the headless harness.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/AnimPackRegistry.h"
#include "engine/core/Director.h"
#include "game/shell/UserData.h"
#include "game/story/ChapterScene.h"
#include "game/story/StoryScene.h"
#include "tests/story/StoryFixture.h"

namespace {

class ChapterSceneTest : public storytest::StoryFixture {
  protected:
    void SetUp() override {
        StoryFixture::SetUp();
        uitest::writePng(assets_ + "/chapter_illust_rock.png", 200, 250);
        for (int n = 1; n <= 10; ++n)
            uitest::writePng(assets_ + "/main_story_" + std::to_string(n) + "_m.png", 200, 250);
        uitest::writePng(assets_ + "/story_title_small.png", 180, 40);
        // One second of the unlock animation at 30 frames a second.
        uitest::writeBytes(assets_ + "/memories.ssbp",
                           "{\"format\": \"velinora-anim-1\", \"fps\": 30, \"animations\": "
                           "{\"memories/memories_unrock\": {\"frames\": 30, \"parts\": []}}}");
        ASSERT_TRUE(vl::AnimPackRegistry::getInstance().addPack("memories.ssbp"));
        ChapterScene::interstitialHook() = [this] { ++interstitials_; };
        for (int c = 0; c < 10; ++c)
            uitest::writeBytes(assets_ + "/story/chapter" + std::to_string(c) + ".txt",
                               "{\"chapter\": " + std::to_string(c) + ", \"number\": 1}\nはじまり\n<PG>\n");
    }
    void TearDown() override {
        ChapterScene::interstitialHook() = nullptr;
        StoryFixture::TearDown();
    }

    ChapterScene* open(int chapter) {
        ChapterScene* scene = ChapterScene::createWithChapter(chapter);
        EXPECT_NE(scene, nullptr);
        kept_ = scene;
        vl::Director::getInstance()->pushScene(scene);
        harness_->frame();
        return scene;
    }
    vl::Node* slotNode(ChapterScene* scene, const std::string& name) { return scene->getChildByName(name); }
    std::string pictureOf(ChapterScene* scene, int slot) {
        auto* picture = scene->getChildByName<vl::Button>(ChapterScene::pictureName(slot));
        const std::string& path = picture->getNormalFile();
        return path.substr(path.rfind('/') + 1);
    }
    std::string titleOf(ChapterScene* scene, int slot) {
        return scene->getChildByName<vl::Label>(ChapterScene::titleName(slot))->getString();
    }
    StoryScene* storyOnTop() const {
        return dynamic_cast<StoryScene*>(vl::Director::getInstance()->getRunningScene());
    }

    vl::RefPtr<ChapterScene> kept_;
    int interstitials_ = 0;
};

TEST_F(ChapterSceneTest, BrowsesThreePagesOfFourChapters) {
    ChapterScene* scene = open(-1);
    EXPECT_EQ(scene->getPageIndex(), 0);
    EXPECT_FALSE(scene->getPreButton()->isVisible());
    EXPECT_TRUE(scene->getNextButton()->isVisible());
    EXPECT_EQ(titleOf(scene, 0), "???");
    harness_->tap(scene->getNextButton());
    harness_->tap(scene->getNextButton());
    EXPECT_EQ(scene->getPageIndex(), 2);
    EXPECT_FALSE(scene->getNextButton()->isVisible());
    EXPECT_TRUE(scene->getPreButton()->isVisible());
    for (int slot = 0; slot < 4; ++slot)
        for (const std::string& name : {ChapterScene::pictureName(slot), ChapterScene::titlePlateName(slot),
                                        ChapterScene::titleName(slot)})
            EXPECT_EQ(slotNode(scene, name)->isVisible(), slot < 2) << name;
    harness_->back();
    harness_->frame();
    EXPECT_TRUE(onTop(opener_));
}

struct SlotCase {
    bool chapterReleased, story10Released;
    const char* picture;
    bool titled;      // the chapter's title rather than "???"
    bool opensStory;  // a tap opens the story player in chapter mode
};

TEST_F(ChapterSceneTest, LockedPicturesAndUnknownTitles) {
    const SlotCase cases[] = {
        // chapter  story 10  picture                    titled opens
        {false, false, "chapter_illust_rock.png", false, false},
        {true, false, "chapter_illust_rock.png", true, true},
        {true, true, "main_story_2_m.png", true, true},
        {false, true, "chapter_illust_rock.png", true, false},
    };
    for (const auto& c : cases) {
        UserData::getInstance()->setReleaseChapter(1, c.chapterReleased);
        UserData::getInstance()->setReleaseChapterStory(1, 1, true);
        UserData::getInstance()->setReleaseChapterStory(1, 10, c.story10Released);
        ChapterScene* scene = open(-1);
        EXPECT_EQ(pictureOf(scene, 1), c.picture);
        EXPECT_EQ(titleOf(scene, 1), c.titled ? "第2章 " : "???");
        harness_->tap(slotNode(scene, ChapterScene::pictureName(1)));
        harness_->frame();
        StoryScene* story = storyOnTop();
        EXPECT_EQ(story != nullptr, c.opensStory);
        if (story) {
            EXPECT_TRUE(story->getBackAllways());
            harness_->back();
            harness_->frame();
        }
        ASSERT_TRUE(onTop(scene));
        harness_->back();
        harness_->frame();
    }
}

TEST_F(ChapterSceneTest, ReleasingChapterFiveAnimatesOverChapterFourThenOpensItsFirstStory) {
    ExpManager::getInstance()->setCurrentChapter(5);
    ChapterScene* scene = open(5);
    EXPECT_EQ(scene->getPageIndex(), 1);
    EXPECT_TRUE(UserData::getInstance()->getReleaseChapter(5));
    EXPECT_FALSE(scene->isInputEnabled());
    vl::AnimPlayer* player = nullptr;
    for (vl::Node* child : scene->getChildren())
        if (auto* p = dynamic_cast<vl::AnimPlayer*>(child)) player = p;
    ASSERT_NE(player, nullptr);
    const vl::Rect slot0 = slotNode(scene, ChapterScene::pictureName(0))->getBoundingBox();
    EXPECT_EQ(player->getPosition(), vl::Vec2(slot0.getMidX(), slot0.getMidY()));
    EXPECT_EQ(player->getLocalZOrder(), 3);

    harness_->tap(scene->getPreButton());
    harness_->back();
    harness_->frame();
    EXPECT_TRUE(onTop(scene)) << "taps and the back key wait for the animation";
    EXPECT_EQ(scene->getPageIndex(), 1);

    harness_->step(1.1);
    StoryScene* story = storyOnTop();
    ASSERT_NE(story, nullptr);
    EXPECT_FALSE(story->getBackAllways());
    EXPECT_TRUE(UserData::getInstance()->getReleaseChapterStory(5, 1));
    EXPECT_EQ(vl::Director::getInstance()->getSceneStackSize(), 2u) << "the memories screen left";
}

TEST_F(ChapterSceneTest, AChapterAlreadyReleasedOpensItsPageWithoutAnimation) {
    UserData::getInstance()->setReleaseChapter(9, true);
    ChapterScene* scene = open(9);
    EXPECT_EQ(scene->getPageIndex(), 2);
    EXPECT_TRUE(scene->isInputEnabled());
    harness_->tap(scene->getPreButton());
    EXPECT_EQ(scene->getPageIndex(), 1);
}

TEST_F(ChapterSceneTest, InterstitialHookRunsOnEveryShowingButTheFirst) {
    UserData::getInstance()->setReleaseChapter(0, true);
    UserData::getInstance()->setReleaseChapterStory(0, 1, true);
    ChapterScene* scene = open(-1);
    EXPECT_EQ(interstitials_, 0);
    for (int round = 1; round <= 2; ++round) {
        harness_->tap(slotNode(scene, ChapterScene::pictureName(0)));
        harness_->frame();
        ASSERT_NE(storyOnTop(), nullptr);
        harness_->back();
        harness_->frame();
        EXPECT_EQ(interstitials_, round);
    }
}

}  // namespace
