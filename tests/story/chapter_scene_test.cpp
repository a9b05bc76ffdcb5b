// The memories screen driven through the harness on the shipped pictures, font and animation pack.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/anim/AnimPackRegistry.h"
#include "engine/anim/AnimPlayer.h"
#include "engine/core/View.h"
#include "engine/java/DesktopJavaBridge.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Label.h"
#include "game/rules/ExpManager.h"
#include "game/shell/AssetPaths.h"
#include "game/shell/SoundManager.h"
#include "game/shell/UserData.h"
#include "game/story/ChapterScene.h"
#include "game/story/ScriptParser.h"
#include "game/story/StoryScene.h"
#include "tests/support/GameFixture.h"

namespace {

// Counts the interstitials the screen asks its ad flow for.
class CountingAds : public MemoriesAds {
  public:
    explicit CountingAds(int& shown) : shown(shown) {}
    void showInterstitial() override { ++shown; }

  private:
    // Refers to the fixture's counter. The scene owns this object through a unique_ptr, so the
    // count has to live outside it to stay readable and to add up over several screens.
    int& shown;
};

// Keeps a plain main screen at the bottom of the scene stack. Tests push the screen under test
// with open(), drive it with taps and frames through h(), and then look at the top scene, the
// store, the audio log or the recorded lists.
class ChapterSceneTest : public vltest::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        const std::string source = vltest::sourceDir();
        useShippedAssets();
        auto& files = vl::FileUtils::getInstance();
        ASSERT_TRUE(vl::AnimPackRegistry::getInstance().addPack("memories.ssbp"));
        // The chapter titles and story counts the tests expect come from this table, read straight
        // from the source tree. completeChaptersUpTo() also asks it how many stories to release.
        ASSERT_TRUE(ExpManager::getInstance()->createExpTable(
            files.getStringFromFile(source + "/server/velinora/index_table.json")));

        auto& javaSide = vl::DesktopJavaBridge::install();
        javaSide.setHandler(
            "AnalyticsHelper", "sendScreen", "(Ljava/lang/String;)V",
            [this](const std::vector<vl::JavaArg>& args) { screens.push_back(args[0].asString()); });

        auto* director = vl::Director::getInstance();
        director->setView(vl::View::createDesktop("chapter test"));
        director->getView()->setDesignResolutionSize(640, 1136, vl::ResolutionPolicy::NoBorder);
        mainScreen = vl::Scene::create();
        // The main screen runs and gets a frame before a test pushes anything, so leaving the
        // screen under test has a scene to return to and to compare with.
        director->runWithScene(mainScreen);
        h().frame();
    }
    void TearDown() override {
        // Drops the held scenes first, while the bridge, the packs and the harness are still there
        // for their destructors.
        screensOpened.clear();
        vl::JavaBridge::setBackend(nullptr);
        vl::AnimPackRegistry::getInstance().removeAllPacks();
        GameFixture::TearDown();
    }

    vltest::Harness& h() { return *harness_; }
    UserData* store() { return UserData::getInstance(); }

    // Pushes the screen over the main screen, as the main screen does, and lets it become visible.
    ChapterScene* open(int chapter) {
        ChapterScene* scene = ChapterScene::createWithChapter(chapter);
        // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns void.
        EXPECT_NE(scene, nullptr);
        // Set before the push, so that an interstitial on the very first showing would be counted
        // too.
        if (scene) scene->setAdFlow(std::make_unique<CountingAds>(interstitials));
        screensOpened.emplace_back(scene);  // still readable after it has popped itself
        vl::Director::getInstance()->pushScene(scene);
        h().frame();
        return scene;
    }
    // Chapters 0 to `last` released, each with every story of the exp table.
    void completeChaptersUpTo(int last) {
        // Chapters count from 0 but stories from 1, and both loops include their upper end:
        // completeChaptersUpTo(1) releases chapters 0 and 1.
        for (int c = 0; c <= last; ++c) {
            store()->setReleaseChapter(c, true);
            for (int s = 1; s <= ExpManager::getInstance()->getStoryCount(c); ++s)
                store()->setReleaseChapterStory(c, s, true);
        }
    }

    // Pops down to the bottom scene, however many lie above it. The loop relies on the stack size
    // falling with each popScene; the frame afterwards lets the change take effect.
    void backToMainScreen() {
        auto* director = vl::Director::getInstance();
        while (director->getSceneStackSize() > 1) director->popScene();
        h().frame();
    }

    vl::ImageView* picture(int slot) {
        return dynamic_cast<vl::ImageView*>(h().find(ChapterScene::pictureName(slot)));
    }
    std::string title(int slot) {
        return dynamic_cast<vl::Label*>(h().find(ChapterScene::titleName(slot)))->getString();
    }
    // A slot is a picture, a title plate and a title that must appear and vanish together. With
    // the picture shown and the title hidden, `all` is false and `any` is true, so the test fails
    // instead of reporting the slot as simply hidden.
    bool slotVisible(int slot) {
        bool all = true, any = false;
        for (const std::string& name : {ChapterScene::pictureName(slot), ChapterScene::titlePlateName(slot),
                                        ChapterScene::titleName(slot)}) {
            all = all && h().find(name)->isVisible();
            any = any || h().find(name)->isVisible();
        }
        EXPECT_EQ(all, any) << "slot " << slot << " is partly shown";
        return all;
    }
    bool isShown(const char* name) { return h().find(name)->isVisible(); }
    // Looks only at the direct children of the top scene and returns the first animation player,
    // or null when none is there, which is how a test sees that no release animation runs.
    vl::AnimPlayer* releasePlayer() {
        for (vl::Node* child : h().scene()->getChildren())
            if (auto* player = dynamic_cast<vl::AnimPlayer*>(child)) return player;
        return nullptr;
    }
    // Searches the whole stack and not just the top, so a screen that is merely covered by another
    // still counts as present.
    bool chapterSceneOnStack() {
        auto* director = vl::Director::getInstance();
        for (size_t i = 0; i < director->getSceneStackSize(); ++i)
            if (dynamic_cast<ChapterScene*>(director->getSceneAt(i))) return true;
        return false;
    }
    // Effects of `file` started and then set to `volume`.
    int soundsPlayed(const char* file, float volume) {
        int count = 0;
        const std::vector<vl::AudioCall>& log = audio_->calls();
        // Counts neighbouring pairs in the log: a play2d of the file directly followed by a
        // setVolume for the same id. Writing i + 1 < size() instead of i < size() - 1 keeps an
        // empty log from wrapping the unsigned size around.
        for (size_t i = 0; i + 1 < log.size(); ++i)
            count += log[i].op == "play2d" && log[i].file == file && log[i + 1].op == "setVolume" &&
                     log[i + 1].id == log[i].id && log[i + 1].volume == volume;
        return count;
    }
    static bool endsWith(const std::string& text, const std::string& tail) {
        // The length is tested first, since the subtraction would wrap for a text shorter than the
        // tail.
        return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
    }

    // The story player on top, or null.
    StoryScene* story() { return dynamic_cast<StoryScene*>(h().scene()); }
    // The chapter title the story player on top shows.
    std::string storyChapterTitle() {
        // rfind from position 0 can match only at the very start, so this takes the first label
        // whose text begins with 第. Without such a label the result is an empty string, which
        // fails the comparison in the test.
        for (vl::Node* child : h().scene()->getChildren())
            if (auto* label = dynamic_cast<vl::Label*>(child);
                label && label->getString().rfind("第", 0) == 0)
                return label->getString();
        return "";
    }

    vl::Scene* mainScreen = nullptr;
    // Each RefPtr keeps a reference to its scene, so a test can go on using the pointer from
    // open() after the director has let the scene go.
    std::vector<vl::RefPtr<ChapterScene>> screensOpened;
    int interstitials = 0;
    std::vector<std::string> screens;
};

TEST_F(ChapterSceneTest, ReportsItsScreenAndLaysTheSlotsOutInTheFrame) {
    open(ChapterScene::kBrowsing);
    // One opening gives exactly one report, because the whole list is compared.
    EXPECT_EQ(screens, std::vector<std::string>{"思い出画面"});

    // The expected places are worked out from the frame's box as laid out, not from fixed screen
    // coordinates.
    const vl::Rect frame = h().find("story_bg")->getBoundingBox();
    // slot, expected corner of the picture's box at its anchor
    const std::pair<int, vl::Vec2> corners[] = {
        {0, vl::Vec2(frame.getMinX() + 35, frame.getMaxY() - 135)},
        {1, vl::Vec2(frame.getMaxX() - 35, frame.getMaxY() - 135)},
        {2, vl::Vec2(frame.getMinX() + 35, frame.getMinY() + 165)},
        {3, vl::Vec2(frame.getMaxX() - 35, frame.getMinY() + 165)},
    };
    for (auto [slot, corner] : corners) {
        const vl::Rect box = picture(slot)->getBoundingBox();
        // Even slots form the left column and are measured at their left edge, odd ones at their
        // right edge; slots 0 and 1 hang from the top and 2 and 3 stand on the bottom. Slot 3 is
        // thus checked by its right and bottom edges, 35 in and 165 up from the frame's corner.
        EXPECT_FLOAT_EQ(slot % 2 == 0 ? box.getMinX() : box.getMaxX(), corner.x) << "slot " << slot;
        EXPECT_FLOAT_EQ(slot < 2 ? box.getMaxY() : box.getMinY(), corner.y) << "slot " << slot;
        const vl::Node* plate = h().find(ChapterScene::titlePlateName(slot));
        EXPECT_FLOAT_EQ(plate->getPositionX(), box.getMidX());
        // The plate's position lies a quarter of its own height above the picture's bottom edge:
        // 10 units up for a plate 40 high.
        EXPECT_FLOAT_EQ(plate->getPositionY(), box.getMinY() + plate->getContentSize().height * 0.25f);
        const vl::Rect plateBox = plate->getBoundingBox();
        auto* label = dynamic_cast<vl::Label*>(h().find(ChapterScene::titleName(slot)));
        EXPECT_EQ(label->getPosition(), vl::Vec2(plateBox.getMidX(), plateBox.getMidY() - 3));
        EXPECT_EQ(label->getFontFile(), "hiragino_std_w5.otf");
        EXPECT_EQ(label->getFontSize(), 16);
        EXPECT_EQ(label->getTextColor(), vl::Color4B(81, 89, 87, 255));
        EXPECT_EQ(label->getHorizontalAlignment(), vl::TextHAlignment::CENTER);
    }

    // With NoBorder the visible area can be smaller than the design size, so the screen's centre
    // and right edge are taken from the visible size and not from 640 by 1136.
    const vl::Size window = vl::Director::getInstance()->getVisibleSize();
    EXPECT_EQ(h().find("story_bg")->getPosition(), vl::Vec2(window.width / 2, window.height / 2 + 80));
    // button, centre x, normal image
    const std::tuple<const char*, float, const char*> buttons[] = {
        {"button_pre", 135, "story_chapter_back.png"},
        {"button_next", window.width - 135, "story_chapter_next.png"},
        {"button_back", window.width / 2, "story_chapter_home.png"},
    };
    for (auto [name, x, image] : buttons) {
        auto* button = dynamic_cast<vl::Button*>(h().find(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_EQ(button->getPosition(), vl::Vec2(x, frame.getMinY() + 60)) << name;
        // Compares just the end of the path, as the folder depends on where the assets lie. The
        // slash keeps a longer name with the same ending from matching.
        EXPECT_TRUE(endsWith(button->getNormalFile(), std::string("/") + image)) << button->getNormalFile();
    }
}

TEST_F(ChapterSceneTest, PageButtonsWalkThroughTheThreePages) {
    completeChaptersUpTo(9);
    open(ChapterScene::kBrowsing);
    // page button tapped ("" = none), page shown, first chapter's title, slots shown, pre shown, next shown
    struct Step {
        const char* tap;
        int page;
        const char* firstTitle;
        int slotsShown;
        bool pre, next;
    } steps[] = {
        {"", 0, "第1章 十年ぶりの海辺", 4, false, true},
        {"button_next", 1, "第5章 灯台守のおじいさん", 4, true, true},
        {"button_next", 2, "第9章", 2, true, false},
        {"button_pre", 1, "第5章 灯台守のおじいさん", 4, true, true},
        {"button_pre", 0, "第1章 十年ぶりの海辺", 4, false, true},
    };
    // Fetched once, because turning a page changes the screen in place and does not push another.
    auto* scene = dynamic_cast<ChapterScene*>(h().scene());
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string("after ") + step.tap + " to page " + std::to_string(step.page));
        // The first row taps nothing and so checks the page the screen opens on.
        if (*step.tap) h().tap(h().find(step.tap));
        EXPECT_EQ(scene->getPageIndex(), step.page);
        // A prefix test, which lets the row for page 2 give the chapter number alone. On that page
        // slots 0 and 1 hold chapters 8 and 9.
        EXPECT_EQ(title(0).rfind(step.firstTitle, 0), 0u) << title(0);
        for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(slotVisible(slot), slot < step.slotsShown) << slot;
        EXPECT_EQ(isShown("button_pre"), step.pre);
        EXPECT_EQ(isShown("button_next"), step.next);
    }
}

TEST_F(ChapterSceneTest, LockedPicturesAndHiddenTitlesFollowTheReleaseFlags) {
    // Chapter 2 has three stories: its picture needs the chapter and its last story.
    constexpr int kChapter = 2, kSlot = 2, kLastStory = 3;
    constexpr const char* kTitle = "第3章 シーグラスの夏";
    // chapter flag, last story's flag, picture file, title, a tap opens chapter mode
    struct Case {
        // The rows spell out three rules: the picture needs both flags, the title needs either
        // one, and a tap needs the chapter flag alone.
        bool chapter, lastStory;
        const char* picture;
        const char* title;
        bool opens;
    } cases[] = {
        {true, true, "main_story_3_m.png", kTitle, true},
        {true, false, "chapter_illust_rock.png", kTitle, true},
        {false, true, "chapter_illust_rock.png", kTitle, false},
        {false, false, "chapter_illust_rock.png", "???", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("chapter " + std::to_string(c.chapter) + ", last story " + std::to_string(c.lastStory));
        store()->setReleaseChapter(kChapter, c.chapter);
        store()->setReleaseChapterStory(kChapter, kLastStory, c.lastStory);
        // Set to the opposite of the real last story, so that a screen looking at story 10 would
        // get a wrong picture or title in each of the four rows.
        store()->setReleaseChapterStory(kChapter, 10, !c.lastStory);  // a number past the chapter's end
        // Opened anew for each row, after the flags are set.
        ChapterScene* scene = open(ChapterScene::kBrowsing);

        EXPECT_TRUE(endsWith(picture(kSlot)->getFilePath(), std::string("/") + c.picture))
            << picture(kSlot)->getFilePath();
        EXPECT_EQ(title(kSlot), c.title);
        h().tap(picture(kSlot));
        h().frame();
        if (c.opens) {
            ASSERT_NE(story(), nullptr) << h().dump();
            EXPECT_TRUE(story()->getBackAllways()) << "chapter mode";
            EXPECT_EQ(storyChapterTitle(), kTitle);
        } else {
            EXPECT_EQ(h().scene(), scene);
        }
        // A row that opened the story player leaves two scenes above the main screen and the
        // others leave one; both are cleared before the next row.
        backToMainScreen();
    }
}

TEST_F(ChapterSceneTest, ReleaseAnimationBlocksInputThenOpensStoryOneOfTheNewChapter) {
    completeChaptersUpTo(4);
    // Chapter 5 is current but not yet released, which is what makes open(5) play the release
    // instead of just browsing.
    ExpManager::getInstance()->setCurrentChapter(5);
    auto* scene = open(5);

    // With four slots to a page, chapter 5 is on page 5 / 4 = 1, in slot 5 % 4 = 1.
    EXPECT_EQ(scene->getPageIndex(), 1);
    // The flag is already set on opening, before the animation has finished.
    EXPECT_TRUE(store()->getReleaseChapter(5));
    EXPECT_EQ(soundsPlayed(SoundManager::StoryReleaseSE, 0.75f), 1);
    vl::AnimPlayer* player = releasePlayer();
    ASSERT_NE(player, nullptr) << h().dump();
    EXPECT_EQ(player->getPlayingAnimationName(), "memories/memories_unrock");
    EXPECT_EQ(player->getLocalZOrder(), 3);
    const vl::Rect slot0 = picture(0)->getBoundingBox();  // chapter 4, the one before the new chapter
    EXPECT_EQ(player->getPosition(), vl::Vec2(slot0.getMidX(), slot0.getMidY()));

    // Every way out or on is ignored while it plays, the new chapter's own slot included.
    h().tap(picture(1));
    h().tap(picture(0));
    h().tap(h().find("button_next"));
    h().tap(h().find("button_back"));
    h().back();
    // Gives a wrongly accepted input a frame in which to change the scene, so that the checks
    // below would notice it.
    h().frame();
    EXPECT_EQ(h().scene(), scene);
    EXPECT_EQ(scene->getPageIndex(), 1);
    EXPECT_EQ(soundsPlayed(SoundManager::ButtonBackSE, 0.75f), 0);

    // Runs until the screen has left the stack. The limit of 600 frames makes a stuck animation
    // fail the next check instead of hanging the test.
    for (int frame = 0; frame < 600 && chapterSceneOnStack(); ++frame) h().frame();
    EXPECT_FALSE(chapterSceneOnStack()) << "the screen gives way when the animation has played";
    h().frame();
    ASSERT_NE(story(), nullptr) << h().dump();
    // Two scenes mean the story player took the screen's place; had it been pushed over the
    // screen, there would be three.
    EXPECT_EQ(vl::Director::getInstance()->getSceneStackSize(), 2u)
        << "the story player over the main screen";
    EXPECT_FALSE(story()->getBackAllways()) << "one story";
    // Titles count chapters from 1, so chapter 5 reads 第6章.
    EXPECT_EQ(storyChapterTitle(), "第6章 " + ExpManager::getInstance()->getTitle(5));
    EXPECT_TRUE(store()->getReleaseChapterStory(5, 1)) << "story 1 of chapter 5 was opened";
    EXPECT_EQ(interstitials, 0);
}

TEST_F(ChapterSceneTest, RequestsWithoutAReleaseToPlayBrowse) {
    // chapter asked for, its release flag before, page shown
    struct Case {
        int chapter;
        bool releasedBefore;
        int page;
    } cases[] = {
        {5, true, 1},    // already released: nothing to play
        {0, false, 0},   // chapter 0 has no chapter before it to animate over
        {10, false, 2},  // past the last chapter
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("chapter " + std::to_string(c.chapter));
        store()->setReleaseChapter(c.chapter, c.releasedBefore);
        // The log goes on growing through the rows, so it is emptied for the sound check to
        // concern this opening alone.
        audio_->clearCalls();
        auto* scene = open(c.chapter);

        EXPECT_EQ(releasePlayer(), nullptr);
        EXPECT_EQ(soundsPlayed(SoundManager::StoryReleaseSE, 0.75f), 0);
        // Browsing must leave the flag as it was, unlike the release, which sets it.
        EXPECT_EQ(store()->getReleaseChapter(c.chapter), c.releasedBefore);
        EXPECT_EQ(scene->getPageIndex(), c.page);
        // Input is open from the first frame here, and the back key below proves it by leaving.
        EXPECT_TRUE(scene->isInputEnabled());
        h().back();
        h().frame();
        EXPECT_EQ(h().scene(), mainScreen);
    }
}

TEST_F(ChapterSceneTest, HomeButtonAndBackKeyLeave) {
    // how the player leaves, sounds of the back button expected
    const std::pair<bool, int> ways[] = {{true, 1}, {false, 0}};
    for (auto [homeButton, sounds] : ways) {
        // Without this, the click from the home button row would still be in the log for the back
        // key row, which expects none.
        audio_->clearCalls();
        open(ChapterScene::kBrowsing);
        if (homeButton)
            h().tap(h().find("button_back"));
        else
            h().back();
        h().frame();
        EXPECT_EQ(h().scene(), mainScreen) << (homeButton ? "home button" : "back key");
        EXPECT_EQ(soundsPlayed(SoundManager::ButtonBackSE, 0.75f), sounds);
    }
}

TEST_F(ChapterSceneTest, InterstitialRunsOnEveryShowingButTheFirst) {
    // Releases chapter 1, shown in slot 1, so that tapping its picture opens the story player.
    completeChaptersUpTo(1);
    ChapterScene* scene = open(ChapterScene::kBrowsing);
    EXPECT_EQ(interstitials, 0);

    for (int visit = 1; visit <= 2; ++visit) {
        h().tap(picture(1));
        h().frame();
        ASSERT_NE(story(), nullptr) << h().dump();
        // Leaving the story player uncovers the same screen object again, and this renewed showing
        // is what asks for the ad: one after the first visit, two after the second.
        h().back();
        h().frame();
        ASSERT_EQ(h().scene(), scene);
        EXPECT_EQ(interstitials, visit);
    }
}

}  // namespace
