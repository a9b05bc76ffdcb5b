// The story player driven through the headless harness: taps, the back key and frames of 1/60 s.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/ui/VideoPlayer.h"
#include "game/rules/ExpManager.h"
#include "game/shell/AssetPaths.h"
#include "game/shell/SoundManager.h"
#include "game/shell/UserData.h"
#include "game/story/StoryScene.h"
#include "tests/story/StoryFixture.h"

namespace {

// Lines of a chapter-3 script for the records of one test.
const char* const kPage = "ページ<BR>です\n<PG>\n";
const char* const kTenKana = "あいうえおかきくけこ\n<PG>\n";  // 10 characters of 3 bytes
// The two effect lines differ in "wait" alone: true holds the story until the pulse is over, false
// lets the next record start at once.
const char* const kEffectWait =
    "{\"effect\": \"fx.png\", \"x\": 100, \"y\": 200, \"wait\": true, \"move\": \"\"}\n";
const char* const kEffectGo =
    "{\"effect\": \"fx.png\", \"x\": 100, \"y\": 200, \"wait\": false, \"move\": \"\"}\n";
const char* const kLetter = "{\"letter\": 1, \"image\": \"letter.png\"}\n";
const char* const kMovie = "{\"movie\": \"clip.mp4\", \"wait\": true}\n";
const char* const kEnding = "{\"ending\": true}\n";

// Each test writes its own chapter 3, opens the player on it through open() and then drives it
// with taps and time steps. The record index from getSinarioCount() starts at 0, so a count of 1
// means that the second record is showing.
class StorySceneTest : public storytest::StoryFixture {
  protected:
    // Writes chapter 3 with one header per story and pushes the player on it.
    StoryScene* open(const std::vector<std::string>& stories, int story) {
        std::string text;
        // Headers count from 1: stories[0] becomes story 1. The file must be complete before the
        // scene is made, because the scene reads its records from it.
        for (size_t i = 0; i < stories.size(); ++i)
            text += "{\"chapter\": 3, \"number\": " + std::to_string(i + 1) + "}\n" + stories[i];
        uitest::writeBytes(assets_ + "/story/chapter3.txt", text);
        StoryScene* scene = story == kChapterModeStory ? StoryScene::createWithChapter(3)
                                                       : StoryScene::createWithChapter(3, story);
        EXPECT_NE(scene, nullptr);
        kept_.emplace_back(scene);  // read after it has popped itself
        vl::Director::getInstance()->pushScene(scene);
        // The pushed scene needs a frame before it is the running one and can be tapped.
        harness_->frame();
        return scene;
    }
    // Chapter mode takes released stories alone, so this has to run before open(), or the record
    // list would miss them.
    void releaseAll(int count) {
        for (int s = 1; s <= count; ++s) UserData::getInstance()->setReleaseChapterStory(3, s, true);
    }
    // Frames until the page on screen is typed out (bounded).
    void finishTyping(StoryScene* scene) {
        // The next button appearing is the sign that typing is over. 600 frames are 10 s, so a
        // page that never finishes fails the test's next check instead of hanging it.
        for (int i = 0; i < 600 && !scene->getNextButton()->isVisible(); ++i) harness_->frame();
    }
    // False for a button that is missing as well as for one that is hidden.
    bool visible(StoryScene* scene, const char* name) const {
        vl::Node* node = scene->getChildByName(name);
        return node && node->isVisible();
    }
    void writeMovie(const std::string& bytes = "movie bytes") {
        std::filesystem::create_directories(assets_ + "/movie");
        uitest::writeBytes(assets_ + "/movie/clip.mp4", bytes);
    }
    // Gives the headless player behind the movie view, through which a test reads the calls made
    // and sends playback events. The view is found by name, so a movie record must be showing.
    static vl::HeadlessVideoPlayer* playerOf(StoryScene* scene) {
        return vl::HeadlessVideoPlayer::of(
            dynamic_cast<vl::VideoPlayer*>(scene->getChildByName(StoryScene::kPlayerViewName)));
    }
    // Keeps the operation names in call order and leaves out the file names, so that pause and
    // resume can be checked as a sequence.
    std::vector<std::string> audioOps() const {
        std::vector<std::string> ops;
        for (const vl::AudioCall& call : audio_->calls()) ops.push_back(call.op);
        return ops;
    }
    // A point on the frame, away from every button.
    static vl::Vec2 paper() { return vl::Vec2(320, 700); }

    // Holds a reference to every opened scene; without it a test could not read a scene's counters
    // after the scene has left the stack.
    std::vector<vl::RefPtr<StoryScene>> kept_;
};

// Story 2 lies between two others, and its two records show that neither neighbour is mixed in.
// Home is hidden on record 0 and shown on record 1, the last.
TEST_F(StorySceneTest, SingleStoryShowsHomeOnlyOnTheLastRecordAndNeverPrevious) {
    StoryScene* scene = open({kPage, std::string(kPage) + kPage, kPage}, 2);
    ASSERT_EQ(scene->getSinarioList().size(), 2u);
    EXPECT_FALSE(visible(scene, "button_pre"));
    EXPECT_FALSE(visible(scene, "button_back"));
    EXPECT_FALSE(visible(scene, "button_next")) << "hidden while the page is typed";
    finishTyping(scene);
    EXPECT_EQ(scene->getStoryLabel()->getString(), "ページ\n\nです");
    harness_->tap(scene->getNextButton());
    EXPECT_EQ(scene->getSinarioCount(), 1);
    EXPECT_FALSE(visible(scene, "button_pre"));
    EXPECT_TRUE(visible(scene, "button_back"));
    finishTyping(scene);
    harness_->tap(scene->getNextButton());
    // Leaving takes effect with the next frame, so the stack is checked after it.
    harness_->frame();
    EXPECT_TRUE(onTop(opener_)) << "the next button on the last record leaves";
}

TEST_F(StorySceneTest, ChapterModeAlwaysShowsHomeAndPreviousOnceAPageLiesBehind) {
    releaseAll(2);
    StoryScene* scene = open({kPage, kPage}, kChapterModeStory);
    // The two released stories form one list here, so "previous" can cross from story 2 back into
    // story 1.
    ASSERT_EQ(scene->getSinarioList().size(), 2u);
    EXPECT_TRUE(visible(scene, "button_back"));
    EXPECT_FALSE(visible(scene, "button_pre"));
    finishTyping(scene);
    harness_->tap(scene->getNextButton());
    EXPECT_TRUE(visible(scene, "button_pre"));
    harness_->tap(scene->getPreButton());
    EXPECT_EQ(scene->getSinarioCount(), 0);
    harness_->tap(scene->getBackButton());
    harness_->frame();
    EXPECT_TRUE(onTop(opener_));
    const auto& calls = audio_->calls();
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [](const vl::AudioCall& c) {
        return c.op == "play2d" && c.file == SoundManager::ButtonBackSE;
    }));
}

// The title plate picture is 80 units high, so its centre, a quarter of that below the frame's top
// edge, lies 20 units down. Every child has z order 0, which makes the order of adding the drawing
// order: a child moved in the list would be drawn over or under the wrong neighbour.
TEST_F(StorySceneTest, LaysOutTheFrameTitleTextAndButtonsInOrder) {
    uitest::writePng(assets_ + "/story_title.png", 400, 80);
    StoryScene* scene = open({kPage}, 1);
    const vl::Size win = vl::Director::getInstance()->getVisibleSize();
    const float w = win.width, h = win.height;
    const vl::Rect frame = scene->getStoryBg()->getBoundingBox();
    const float plateY = frame.getMaxY() - 80 * 0.25f, buttonY = frame.getMinY() + 60;
    struct Expected {
        const char* name;
        vl::Vec2 position;
    } expected[] = {
        {"", vl::Vec2(w / 2, h / 2)},
        {"", vl::Vec2(w / 2, h / 2 + 80)},
        {"", vl::Vec2(w / 2, plateY)},
        {"", vl::Vec2(w / 2, plateY - 7)},
        {"", vl::Vec2(w / 2, h / 2 + 100)},
        {"button_pre", vl::Vec2(135, buttonY)},
        {"button_next", vl::Vec2(w - 135, buttonY)},
        {"button_back", vl::Vec2(w / 2, buttonY)},
    };
    const auto& children = scene->getChildren();
    // More children may follow; the first eight are fixed in place and order. This check also
    // keeps the loop from indexing past the end.
    ASSERT_GE(children.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(children[i]->getName(), expected[i].name);
        EXPECT_EQ(children[i]->getPosition(), expected[i].position);
        EXPECT_EQ(children[i]->getLocalZOrder(), 0);
    }
    EXPECT_EQ(children[1], scene->getStoryBg());
    EXPECT_EQ(children[4], scene->getStoryLabel());
    auto* title = dynamic_cast<vl::Label*>(children[3]);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), ExpManager::getInstance()->getChapterTextAndTitle(3));
    for (vl::Label* label : {title, scene->getStoryLabel()}) {
        EXPECT_EQ(label->getFontFile(), "hiragino_std_w5.otf");
        EXPECT_EQ(label->getTextColor(), vl::Color4B(81, 89, 87, 255));
    }
    EXPECT_EQ(title->getFontSize(), 24);
    EXPECT_EQ(scene->getStoryLabel()->getFontSize(), 25);
    EXPECT_EQ(scene->getStoryLabel()->getDimensions(), vl::Size(520, 450));
}

// The ending's pictures over the frame: files in order, positions from each picture's own size, turns.
TEST_F(StorySceneTest, EndingLaysItsPicturesOverTheFrame) {
    const char* const files[] = {"main_story_1_m.png", "main_story_2_m.png", "main_story_3_m.png",
                                 "main_story_4_m.png", "main_story_5_m.png", "main_story_7_m.png",
                                 "main_story_8_m.png", "illust_anime.png"};
    // Every picture gets its own size, so a position worked out from another picture's size shows
    // up. Picture 1 is 110 x 70 and stands at the frame's top - 70 + 50, which is 20 below the
    // edge; picture 2 is 120 x 90 and stands 60 in from the right and 140 above the bottom.
    for (int i = 0; i < 8; ++i) uitest::writePng(assets_ + "/" + files[i], 100 + 10 * i, 50 + 20 * i);
    StoryScene* scene = open({kEnding}, 1);
    // By 7.5 s all eight pictures have been added; they do not appear together with the scene.
    harness_->step(7.5);
    const vl::Rect f = scene->getStoryBg()->getBoundingBox();
    const float l = f.getMinX(), r = f.getMaxX(), t = f.getMaxY(), b = f.getMinY(), cx = f.getMidX(),
                cy = f.getMidY();
    std::vector<vl::Sprite*> pictures;
    // Children are gathered in drawing order and filtered by file name, which leaves out the
    // background and the title plate. Comparing them by index below therefore also checks which
    // picture lies on top.
    for (vl::Node* child : scene->getChildren())
        if (auto* sprite = dynamic_cast<vl::Sprite*>(child))
            if (std::find(std::begin(files), std::end(files), sprite->getFileName()) != std::end(files))
                pictures.push_back(sprite);
    ASSERT_EQ(pictures.size(), 8u);
    for (size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(files[i]);
        const float pw = 100 + 10 * i, ph = 50 + 20 * i;
        const struct {
            vl::Vec2 position;
            float rotation;
        } expected[] = {
            {vl::Vec2(cx, cy), -5},
            {vl::Vec2(l + 150, t - ph + 50), -10},
            {vl::Vec2(r - pw / 2, b + ph + 50), 10},
            {vl::Vec2(r - pw / 2, t - ph + 45), 10},
            {vl::Vec2(l + pw / 2, b + ph + 40), -10},
            {vl::Vec2(cx + 15, t - ph / 2 - 45), 2},
            {vl::Vec2(cx, b + ph + 20), 15},
            {vl::Vec2(cx, cy + 30), 0},
        };
        EXPECT_EQ(pictures[i]->getFileName(), files[i]);
        EXPECT_EQ(pictures[i]->getPosition(), expected[i].position);
        EXPECT_EQ(pictures[i]->getRotation(), expected[i].rotation);
    }
}

// Lengths are in bytes, so steps of 3 prove that a character is never shown in part. The tenth
// tick completes the text, but the next button waits for the eleventh, which finds nothing left to
// type.
TEST_F(StorySceneTest, TypesOneCharacterPerTickAndFinishesAtTheEleventh) {
    StoryScene* scene = open({kTenKana}, 1);
    const std::string page = "あいうえおかきくけこ";
    std::vector<size_t> shown;  // the label's length each time it changed
    double fullAt = -1, finishedAt = -1;
    for (int i = 0; i < 60 && finishedAt < 0; ++i) {
        harness_->frame();
        const std::string& text = scene->getStoryLabel()->getString();
        // Several frames can pass between two ticks; recording changes alone gives one entry per
        // tick.
        if (shown.empty() || shown.back() != text.size()) shown.push_back(text.size());
        if (text == page && fullAt < 0) {
            fullAt = harness_->elapsed();
            EXPECT_FALSE(scene->getNextButton()->isVisible())
                << "shown in full at the 10th tick, not finished";
        }
        if (scene->getNextButton()->isVisible()) finishedAt = harness_->elapsed();
    }
    EXPECT_EQ(shown, (std::vector<size_t>{3, 6, 9, 12, 15, 18, 21, 24, 27, 30}));
    // Time is seen in whole frames, so the gap may differ from the interval by up to one frame.
    EXPECT_NEAR(finishedAt - fullAt, StoryScene::kTypingInterval, vl::HeadlessBackend::kFrameSeconds);
    EXPECT_EQ(scene->getTextCount(), 0);
}

TEST_F(StorySceneTest, APageIsLaidOutBeforeItIsTypedSoNoCharacterMovesOnceShown) {
    // One character more than the page's first line holds: typed alone, it would first stand by
    // itself on the second line, then take the first line's last character down with it.
    std::string line;
    // Grows the string until one more character would wrap at the label's width of 520. Measuring
    // it with the real font and size keeps the test independent of how many characters fit.
    while (vl::Label::createWithTTF(line + "あ", "hiragino_std_w5.otf", 25, vl::Size(520, 0))
               ->getStringNumLines() == 1)
        line += "あ";
    StoryScene* scene = open({line + "い\n<PG>\n"}, 1);
    vl::Label* label = scene->getStoryLabel();
    // Both lines exist when hardly anything has been typed, so the line breaks come from the full
    // page and not from the part already shown.
    ASSERT_EQ(label->getLines().size(), 2u);
    const std::string firstLine = label->getLines()[0].utf8;
    EXPECT_EQ(label->getLines()[1].utf8, "あい");
    for (int i = 0; i < 600 && !scene->getNextButton()->isVisible(); ++i) {
        harness_->frame();
        ASSERT_EQ(label->getLines().size(), 2u) << "after " << label->getString().size() << " bytes";
        ASSERT_EQ(label->getLines()[0].utf8, firstLine) << "after " << label->getString().size() << " bytes";
    }
    EXPECT_EQ(label->getString(), line + "い");
}

// The tap does not change the text itself: it sets a flag which the next typing tick uses and
// clears. The length check beforehand makes sure that part of the page was still to come, or the
// tap would prove nothing.
TEST_F(StorySceneTest, ATapOnThePaperShowsTheRestOfThePageAtTheNextTick) {
    StoryScene* scene = open({kTenKana}, 1);
    harness_->step(0.05);
    ASSERT_LT(scene->getStoryLabel()->getString().size(), 30u);
    harness_->tapAt(paper());
    harness_->step(0.03);
    EXPECT_EQ(scene->getStoryLabel()->getString(), "あいうえおかきくけこ");
    EXPECT_TRUE(scene->getNextButton()->isVisible());
    EXPECT_FALSE(scene->getSkip());
}

// There is nothing to type while a letter shows, so the flag set by the tap lasts into the next
// page, which then appears in full at its first tick. The background is there at once, the picture
// by 0.6 s, and the next button some time after that.
TEST_F(StorySceneTest, ATapWhileALetterShowsMakesTheNextPageShowAtOnce) {
    StoryScene* scene = open({std::string(kLetter) + kTenKana}, 1);
    EXPECT_NE(scene->getChildByName(StoryScene::kLetterBgName), nullptr);
    harness_->step(0.6);
    EXPECT_NE(scene->getChildByName(StoryScene::kLetterImageName), nullptr);
    EXPECT_FALSE(scene->getNextButton()->isVisible());
    harness_->step(1.0);
    ASSERT_TRUE(scene->getNextButton()->isVisible());
    // This order matters: the tap on the paper must come while the letter is still the current
    // record.
    harness_->tapAt(paper());
    harness_->tap(scene->getNextButton());
    EXPECT_EQ(scene->getChildByName(StoryScene::kLetterBgName), nullptr)
        << "showing the page removes the letter";
    harness_->step(0.03);
    EXPECT_EQ(scene->getStoryLabel()->getString(), "あいうえおかきくけこ");
}

// The effect is record 0 and does not hold the story, so after the first frame the count already
// stands at the page, record 1.
TEST_F(StorySceneTest, EffectWithoutWaitPulsesOverThePageBeingTyped) {
    StoryScene* scene = open({std::string(kEffectGo) + kTenKana}, 1);
    EXPECT_EQ(scene->getSinarioCount(), 1) << "the page starts at once";
    harness_->step(0.1);
    EXPECT_FALSE(scene->getStoryLabel()->getString().empty());
    vl::Sprite* effect = nullptr;
    for (vl::Node* child : scene->getChildren())
        if (auto* sprite = dynamic_cast<vl::Sprite*>(child))
            if (sprite->getFileName() == "fx.png") effect = sprite;
    ASSERT_NE(effect, nullptr);
    EXPECT_GT(effect->getScale(), 1);
    // At the top of the pulse the 120 x 60 picture covers 120 x 60 design units: it is never
    // blown up past its own pixels.
    harness_->step(0.2);
    // At scale 3.5 the picture is 120 wide, so unscaled it is about 34.3 units wide and 17.1 high:
    // its size is divided by the peak scale beforehand.
    EXPECT_FLOAT_EQ(effect->getScale(), 3.5f);
    EXPECT_FLOAT_EQ(effect->getBoundingBox().size.width, 120);
    EXPECT_FLOAT_EQ(effect->getBoundingBox().size.height, 60);
}

// Even a waiting effect has nothing to move on to when it is last. After 2 s, well past its pulse,
// the scene neither leaves nor raises the count, and home is the way out.
TEST_F(StorySceneTest, EffectWithWaitAsTheLastRecordLeavesOnlyHome) {
    StoryScene* scene = open({std::string(kPage) + kEffectWait}, 1);
    finishTyping(scene);
    harness_->tap(scene->getNextButton());
    EXPECT_EQ(scene->getSinarioCount(), 1);
    harness_->step(2.0);
    EXPECT_EQ(scene->getSinarioCount(), 1);
    EXPECT_FALSE(scene->getNextButton()->isVisible());
    EXPECT_TRUE(scene->getBackButton()->isVisible());
    EXPECT_TRUE(onTop(scene));
}

TEST_F(StorySceneTest, EffectWithWaitMovesOnAfterItsPulse) {
    StoryScene* scene = open({std::string(kEffectWait) + kPage}, 1);
    harness_->step(1.1);
    EXPECT_EQ(scene->getSinarioCount(), 0);
    harness_->step(0.2);
    EXPECT_EQ(scene->getSinarioCount(), 1);
}

// Missing pictures must not stall the story, since timing and buttons do not depend on a sprite
// being there. The log capture keeps the expected warnings out of the test output.
TEST_F(StorySceneTest, PicturesThatCannotBeLoadedLeaveTheFlowAsItIs) {
    vl::ScopedLogCapture quiet;
    StoryScene* scene =
        open({"{\"effect\": \"gone.png\", \"x\": 1, \"y\": 2, \"wait\": true, \"move\": \"\"}\n"
              "{\"letter\": 1, \"image\": \"gone_too.png\"}\n" +
              std::string(kPage)},
             1);
    harness_->step(1.3);
    ASSERT_EQ(scene->getSinarioCount(), 1) << "the effect still moves on after its pulse";
    harness_->step(1.6);
    EXPECT_TRUE(scene->getNextButton()->isVisible()) << "the letter still offers the next button";
}

// The records are page 0, letter 1, effect 2 and page 3. Going back from 3 steps over 2, because
// an effect without wait would run straight forward to the page again, and stops at the letter.
TEST_F(StorySceneTest, PreviousStopsAtALetterAndPassesOverEffects) {
    releaseAll(1);
    StoryScene* scene = open({std::string(kPage) + kLetter + kEffectGo + kPage}, kChapterModeStory);
    finishTyping(scene);
    harness_->tap(scene->getNextButton());
    harness_->step(1.6);
    harness_->tap(scene->getNextButton());
    ASSERT_EQ(scene->getSinarioCount(), 3) << "the effect without wait went straight on";
    ASSERT_TRUE(scene->getPreButton()->isVisible());
    harness_->tap(scene->getPreButton());
    EXPECT_EQ(scene->getSinarioCount(), 1);
    EXPECT_NE(scene->getChildByName(StoryScene::kLetterBgName), nullptr);
}

// Going back in the middle of a page must drop its typing state. If it stayed behind, the tap on
// the letter's next button would be spent on that page instead of moving from record 1 to record
// 2.
TEST_F(StorySceneTest, PreviousWhileAPageIsTypedLeavesTheLetterOneTapFromThePage) {
    releaseAll(1);
    StoryScene* scene = open({std::string(kPage) + kLetter + kTenKana}, kChapterModeStory);
    finishTyping(scene);
    harness_->tap(scene->getNextButton());
    harness_->step(1.6);
    harness_->tap(scene->getNextButton());
    harness_->step(0.05);
    ASSERT_NE(scene->getTextCount(), 0) << "the page is being typed";
    harness_->tap(scene->getPreButton());
    ASSERT_EQ(scene->getSinarioCount(), 1);
    harness_->step(1.6);
    ASSERT_TRUE(scene->getNextButton()->isVisible());
    harness_->tap(scene->getNextButton());
    EXPECT_EQ(scene->getSinarioCount(), 2) << "one tap on next goes on from the letter";
}

TEST_F(StorySceneTest, AMoviePlaysItsFileOverTheWhiteCoverWithTheMusicPaused) {
    writeMovie();
    SoundManager::getInstance()->playBGM(SoundManager::MainBGM, true);
    StoryScene* scene = open({std::string(kMovie) + kPage}, 1);
    auto* player = dynamic_cast<vl::VideoPlayer*>(scene->getChildByName(StoryScene::kPlayerViewName));
    ASSERT_NE(player, nullptr);
    vl::HeadlessVideoPlayer* impl = vl::HeadlessVideoPlayer::of(player);
    // The exact list matters: the file is set before play, and nothing else is called on the
    // player.
    EXPECT_EQ(impl->calls, (std::vector<std::string>{"file " + assets_ + "/movie/clip.mp4", "play"}));
    EXPECT_TRUE(impl->keepAspectRatio);
    EXPECT_TRUE(impl->visible);
    const vl::Size win = vl::Director::getInstance()->getVisibleSize();
    EXPECT_EQ(player->getContentSize(), win);
    EXPECT_EQ(player->getPosition(), vl::Vec2(win.width / 2, win.height / 2));
    EXPECT_NE(scene->getChildByName(StoryScene::kMovieCoverName), nullptr);
    // "play2d" is the music started by the test; the movie then pauses it rather than stopping it,
    // so that it can resume afterwards.
    EXPECT_EQ(audioOps(), (std::vector<std::string>{"play2d", "pause"}));
    EXPECT_EQ(adEvents_, std::vector<std::string>{StoryScene::kAdHideEvent});
    ASSERT_GE(events_.size(), 2u);
    // Opening a story may send release events first, so only the last two entries are compared.
    EXPECT_EQ(std::vector<std::string>(events_.end() - 2, events_.end()),
              (std::vector<std::string>{"動画視聴/開始", "movie:start"}));

    harness_->tapAt(paper());
    EXPECT_FALSE(scene->getSkip()) << "the cover takes the taps meant for the page";
    impl->simulateEvent(vl::VideoPlayer::EventType::PLAYING);
    impl->simulateEvent(vl::VideoPlayer::EventType::PAUSED);
    // PLAYING and PAUSED are not ends: even 5 s later the count is unchanged and the music still
    // paused.
    harness_->step(5);
    EXPECT_EQ(scene->getSinarioCount(), 0) << "other events leave the movie playing";
    EXPECT_EQ(audioOps().back(), "pause");
}

// Two taps and the player's own STOPPED event make three signals for one end, and together they
// may advance the story once. Two pages follow the movie so that a second advance would show as a
// count of 2.
TEST_F(StorySceneTest, SkipTappedTwiceAdvancesOneRecordAfterASecondOfWhite) {
    writeMovie();
    SoundManager::getInstance()->playBGM(SoundManager::MainBGM, true);
    StoryScene* scene = open({std::string(kMovie) + kPage + kPage}, 1);
    vl::Node* skipButton = scene->getChildByName(StoryScene::kMovieSkipName);
    ASSERT_NE(skipButton, nullptr);
    ASSERT_GT(skipButton->getContentSize().width, 0);
    vl::HeadlessVideoPlayer* impl = playerOf(scene);
    harness_->tap(skipButton);
    harness_->tap(skipButton);
    EXPECT_FALSE(impl->visible) << "the skipped movie gives way to the white cover";
    impl->simulateEvent(vl::VideoPlayer::EventType::STOPPED);  // a player reporting its stop
    // 0.9 s lies just inside the white second and the 0.2 s below passes its end. The cover, the
    // player and the skip button go together at that moment, and the music and the banner come
    // back.
    harness_->step(0.9);
    EXPECT_EQ(scene->getSinarioCount(), 0) << "the white cover stays for 1 s";
    EXPECT_NE(scene->getChildByName(StoryScene::kMovieCoverName), nullptr);
    EXPECT_EQ(impl->calls.back(), "stop");
    EXPECT_EQ(audioOps().back(), "pause") << "the music comes back with the story";
    harness_->step(0.2);
    EXPECT_EQ(scene->getSinarioCount(), 1);
    for (const char* name :
         {StoryScene::kMovieCoverName, StoryScene::kPlayerViewName, StoryScene::kMovieSkipName})
        EXPECT_EQ(scene->getChildByName(name), nullptr) << name;
    EXPECT_EQ(audioOps().back(), "resume");
    EXPECT_EQ(adEvents_, (std::vector<std::string>{StoryScene::kAdHideEvent, StoryScene::kAdVisibleEvent}));
    EXPECT_EQ(std::count(events_.begin(), events_.end(), "動画視聴/スキップ"), 1);
    // Waits another second, in which an advance scheduled by the second tap or by the event would
    // have fired.
    harness_->step(1.0);
    EXPECT_EQ(scene->getSinarioCount(), 1);
}

// How a movie comes to its end on its own: the analytics it sends, and that the story goes on.
TEST_F(StorySceneTest, EachWayAMovieEndsLetsTheStoryGoOn) {
    using Type = vl::VideoPlayer::EventType;
    // One way for a movie to end. A missing file gets no event from the test, since the scene has
    // to move on by itself there.
    struct Case {
        const char* name;
        const char* file;  // written under movie/ first; null: missing
        bool fire;
        Type event;
        int completedEvents;
    } cases[] = {
        {"completed", "movie bytes", true, Type::COMPLETED, 1},
        {"stopped", "movie bytes", true, Type::STOPPED, 0},
        {"undecodable", "not a movie", true, Type::ERROR, 0},
        {"missing", nullptr, false, Type::STOPPED, 0},
    };
    vl::ScopedLogCapture quiet;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the clip of the case before, or the "missing" case would find it.
        std::filesystem::remove_all(assets_ + "/movie");
        if (c.file) writeMovie(c.file);
        events_.clear();
        StoryScene* scene = open({std::string(kMovie) + kPage}, 1);
        if (c.fire) {
            // The event is sent twice on purpose: a completed movie must still report its
            // completion once and advance one record.
            playerOf(scene)->simulateEvent(c.event);
            playerOf(scene)->simulateEvent(c.event);
        }
        harness_->step(1.1);
        EXPECT_EQ(scene->getSinarioCount(), 1);
        EXPECT_EQ(std::count(events_.begin(), events_.end(), "動画視聴/最後まで視聴完了"), c.completedEvents);
        // Leaves the scene so that the next case starts from the same stack.
        harness_->back();
        harness_->frame();
    }
}

// With no record behind the movie, the end of the white second closes the scene instead of raising
// the count: still on top at 0.9 s, gone at 1.1 s.
TEST_F(StorySceneTest, TheEndOfALastMovieLeaves) {
    writeMovie();
    StoryScene* scene = open({std::string(kPage) + kMovie}, 1);
    finishTyping(scene);
    harness_->tap(scene->getNextButton());
    playerOf(scene)->simulateEvent(vl::VideoPlayer::EventType::COMPLETED);
    harness_->step(0.9);
    EXPECT_TRUE(onTop(scene));
    harness_->step(0.2);
    EXPECT_TRUE(onTop(opener_));
}

// The ending takes over the rest of the scene: home is hidden, and the page written after it is
// not reached. The banner is hidden somewhere between 8.9 s and 10.1 s, when the last picture
// arrives, and returns when a tap on that picture leaves.
TEST_F(StorySceneTest, AnEndingInTheMiddleEndsTheStoryAtItsLastPicture) {
    StoryScene* scene = open({std::string(kPage) + kEnding + kPage}, 1);
    finishTyping(scene);
    harness_->tap(scene->getNextButton());
    EXPECT_FALSE(scene->getBackButton()->isVisible());
    harness_->step(8.9);
    EXPECT_TRUE(adEvents_.empty());
    harness_->step(1.2);
    ASSERT_EQ(adEvents_, std::vector<std::string>{StoryScene::kAdHideEvent});
    // The last picture is the newest child and so lies on top, where it takes the tap.
    vl::Node* last = scene->getChildren().back();
    harness_->tap(last);
    harness_->frame();
    EXPECT_TRUE(onTop(opener_));
    EXPECT_EQ(adEvents_.back(), StoryScene::kAdVisibleEvent);
    EXPECT_EQ(scene->getSinarioCount(), 1) << "the page after the ending is never shown";
}

// The release flag is stored by the first opening, and the events go out only when it was not set
// before. Clearing the list between the two openings lets the second one be checked as sending
// nothing.
TEST_F(StorySceneTest, OpeningAStoryReleasesItAndReportsOnlyTheFirstTime) {
    open({kPage, kPage}, 2);
    EXPECT_TRUE(UserData::getInstance()->getReleaseChapterStory(3, 2));
    EXPECT_EQ(events_, (std::vector<std::string>{"ストーリー解放2/第3章 チャプター 2",
                                                 "story_open2:chapter_3_story_2"}));
    EXPECT_EQ(screens_, std::vector<std::string>{"ストーリー画面"});
    harness_->back();
    harness_->frame();
    events_.clear();
    open({kPage, kPage}, 2);
    EXPECT_TRUE(events_.empty());
}

// The extra scene in the middle makes a double pop visible: it would uncover the opener instead of
// this scene.
TEST_F(StorySceneTest, BackKeyLeavesOnceAndAnEmptyStoryLeavesAtOnce) {
    vl::Scene* middle = vl::Scene::create();
    vl::Director::getInstance()->pushScene(middle);
    harness_->frame();
    open({kPage}, 1);
    harness_->back();
    harness_->back();
    harness_->frame();
    EXPECT_TRUE(onTop(middle)) << "two back presses in one frame pop one scene";

    // The script holds story 1 alone, so story 7 selects no records and the player leaves without
    // any input.
    StoryScene* empty = open({kPage}, 7);
    EXPECT_TRUE(empty->getSinarioList().empty());
    harness_->frame();
    EXPECT_TRUE(onTop(middle));
}

}  // namespace

namespace {

// Every shipped story, with the shipped pictures, read to its end the way a player would: the next
// button whenever it shows, "Skip >>" on movies, a tap on the last picture of the ending.
class ShippedStoryTest : public storytest::StoryFixture {
  protected:
    // The base fixture is set up first so that the shipped asset root set here has the last word;
    // the search paths are added after the root is in place.
    void SetUp() override {
        StoryFixture::SetUp();
        auto& files = vl::FileUtils::getInstance();
        files.setDefaultRoot(std::string(vltest::sourceDir()) + "/assets");
        addAssetSearchPaths(files);
    }
    // Undoes the search paths before the base fixture is taken down, because the file utilities
    // are shared with the tests that run later.
    void TearDown() override {
        vl::FileUtils::getInstance().clearSearchPaths();
        StoryFixture::TearDown();
    }
    // Finds the ending's tappable picture by its file name. Null means that it has not appeared
    // yet, and the caller looks again in the next frame.
    static vl::Button* lastPicture(StoryScene* scene) {
        for (vl::Node* child : scene->getChildren())
            if (auto* button = dynamic_cast<vl::Button*>(child))
                if (button->getNormalFile().find("ending.jpg") != std::string::npos) return button;
        return nullptr;
    }
    // Plays one story; answers how many records it showed, or -1 when it did not come to its end.
    int readToTheEnd(int chapter, int story) {
        // The reference keeps the scene alive after it pops itself, while the loop still holds it.
        vl::RefPtr<StoryScene> scene = StoryScene::createWithChapter(chapter, story);
        vl::Director::getInstance()->pushScene(scene.get());
        harness_->frame();
        // The first record is counted before the loop starts. A jump over several records within
        // one frame counts once: passing from 0 over an effect at 1 to a page at 2 adds 1 to the
        // result.
        int shown = 1, last = 0;
        // 7200 frames, two minutes at 1/60 s each, bound a story that gets stuck.
        for (int frame = 0; frame < 60 * 120; ++frame) {
            if (onTop(opener_)) return shown;
            if (scene->getSinarioCount() != last) ++shown, last = scene->getSinarioCount();
            // At most one tap per frame, with the movie's skip button first. It stays until the
            // white cover goes and may be tapped again in the meantime, which does not advance the
            // story twice.
            if (vl::Node* skip = scene->getChildByName(StoryScene::kMovieSkipName))
                harness_->tap(skip);
            else if (scene->getNextButton()->isVisible())
                harness_->tap(scene->getNextButton());
            else if (vl::Button* picture = lastPicture(scene.get()))
                harness_->tap(picture);
            harness_->frame();
        }
        return -1;
    }
};

TEST_F(ShippedStoryTest, EveryStoryOfEveryChapterPlaysToItsEnd) {
    for (int chapter = 0; chapter < 10; ++chapter) {
        // Chapter 0 has one story and chapter 9 has ten, 55 in all. Each must show at least two
        // records, which also turns the -1 of a stuck story into a failure.
        for (int story = 1; story <= chapter + 1; ++story) {
            const int shown = readToTheEnd(chapter, story);
            EXPECT_GE(shown, 2) << "chapter " << chapter << " story " << story;
        }
    }
    // The events add up over all stories; hiding and showing come in pairs, so an odd total would
    // mean that one hide was left without its return.
    EXPECT_EQ(adEvents_.size() % 2, 0u) << "every hidden banner came back";
}

}  // namespace
