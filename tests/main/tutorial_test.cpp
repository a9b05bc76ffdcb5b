/*
 * Brings the main screen to the points where a tutorial overlay is due and checks which picture
 * comes, when a touch removes it, and what is stored and reported. The fixture starts with the
 * tutorials unseen; a test marks as seen those it does not want before start(), because the first
 * showing of the screen can already add overlays. Taps, chapter releases and returns to the screen
 * then trigger the rest. Analytics calls pass through handlers on the Java bridge into one list in
 * order of arrival, so a test can compare its last entries with the overlay shown last.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/java/DesktopJavaBridge.h"
#include "engine/ui/Sprite.h"
#include "game/bridge/BridgeClasses.h"
#include "game/main/Tutorial.h"
#include "tests/main/MainSceneFixture.h"

namespace {

using maintest::MainSceneTest;

class TutorialTest : public MainSceneTest {
  protected:
    void SetUp() override {
        MainSceneTest::SetUp();
        tutorialsSeen(false);
        auto& java = vl::DesktopJavaBridge::install();
        // Keeps the second of the three strings and drops the others and the number. The bridge
        // matches on the signature text too, so it has to agree with the argument types of the
        // call.
        java.setHandler(bridge::kAnalyticsHelper, "sendEvent",
                        "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V",
                        [this](const auto& args) { reports_.push_back(args[1].asString()); });
        // Both strings are kept, joined by a colon, as in "korumi_tutorial:tutorial_no_1_shown".
        java.setHandler(
            bridge::kAnalyticsHelper, "sendEventAWS", "(Ljava/lang/String;Ljava/lang/String;)V",
            [this](const auto& args) { reports_.push_back(args[0].asString() + ":" + args[1].asString()); });
        java.setHandler(bridge::kAnalyticsHelper, "sendScreen", "(Ljava/lang/String;)V",
                        [this](const auto& args) { reports_.push_back("screen " + args[0].asString()); });
    }
    void TearDown() override {
        // The handlers hold a pointer to this fixture, so the bridge is detached before the base
        // class takes the game down.
        vl::JavaBridge::setBackend(nullptr);
        MainSceneTest::TearDown();
    }

    // The pictures of the overlays on the screen, oldest first, with "(hidden)" after a hidden one.
    std::vector<std::string> overlays() const {
        std::vector<std::string> found;
        for (vl::Node* node : screen_->getChildren()) {
            if (node->getName() != Tutorial::kLayerName) continue;
            // The picture is expected as the overlay's first child. An overlay with no children,
            // or with something other than a sprite in that place, is listed as "?" so that it
            // still counts.
            auto* picture =
                dynamic_cast<vl::Sprite*>(node->getChildren().empty() ? nullptr : node->getChildren()[0]);
            std::string name = picture ? picture->getFileName() : "?";
            found.push_back(name + (node->isVisible() ? "" : " (hidden)"));
        }
        return found;
    }
    void tapButton(int times = 1) {
        for (int i = 0; i < times; ++i) harness_->tap(screen_->getTapSprite());
    }
    // A touch on the overlay, after `seconds` of frames.
    void touchOverlayAfter(double seconds) {
        // The wait comes first, so the touch falls `seconds` later than whatever happened before
        // the call. Time from earlier calls adds up, as the overlay stays in place between them.
        harness_->step(seconds);
        harness_->tapAt(vl::Vec2(20, 20));
    }

    std::vector<std::string> reports_;
};

TEST_F(TutorialTest, ATouchWithinASecondLeavesTheOverlayAndTheFirstOneAfterRemovesIt) {
    // Marks all tutorials as seen and then reopens the second, so no other overlay can mix into
    // the count.
    tutorialsSeen(true);
    store()->setTutorial2EndFlag(false);
    start();
    tapButton(4);
    ASSERT_EQ(overlays(), std::vector<std::string>{"tutorial_2.png"}) << harness_->dump();
    EXPECT_TRUE(store()->getTutorial2EndFlag()) << "stored when shown";
    EXPECT_EQ(exp()->getCurrentExp(), 4) << "the tap that showed it counted in full";
    EXPECT_EQ(child(Tutorial::kLayerName)->getLocalZOrder(), 200);

    tapButton();  // lands on the overlay, within the second
    EXPECT_EQ(overlays().size(), 1u);
    EXPECT_EQ(exp()->getCurrentExp(), 4) << "the overlay takes every touch";
    // 0.9 seconds plus the frames of the tap before are still short of a second. The next call
    // adds 0.2, which makes at least 1.1. That this is enough also shows that a refused touch does
    // not start the second anew.
    touchOverlayAfter(0.9);
    EXPECT_EQ(overlays().size(), 1u);
    touchOverlayAfter(0.2);
    EXPECT_TRUE(overlays().empty());
    tapButton();
    EXPECT_EQ(exp()->getCurrentExp(), 5);
}

TEST_F(TutorialTest, TheFourthTapShowsTutorialTwoAnywhereAndTheEighthTutorialFourOnlyUnderTheSecondRules) {
    // version-2 rules | chapter | what the 4th and the 8th tap show
    struct Case {
        bool version2;
        int chapter;
        std::vector<std::string> shown;
    };
    // The second row repeats the first rules in a later chapter: tutorial 2 does not depend on the
    // chapter, and tutorial 4 stays away although its flag is open.
    const std::vector<Case> cases = {
        {false, 0, {"tutorial_2.png"}},
        {false, 6, {"tutorial_2.png"}},
        {true, 0, {"tutorial_2.png", "tutorial_4.png"}},
    };
    for (const Case& c : cases) {
        restart();
        tutorialsSeen(true);
        store()->setTutorial2EndFlag(false);
        store()->setTutorial4EndFlag(false);
        store()->setAppVersion2(c.version2);
        store()->setCurrentChapter(c.chapter);
        // Comes after the store is filled and before the table and the screen are made, so the
        // fresh game state meets this case's rules and chapter and nothing from the case before.
        resetGameState();
        ASSERT_TRUE(exp()->createExpTable(vltest::tableDocument({{1000, 10, 150}}, c.version2)));
        start();
        std::vector<std::string> shown;
        for (int tap = 1; tap <= 8; ++tap) {
            tapButton();
            // An overlay is noted once and removed at once, so the next tap reaches the button
            // again. In the last case tap 4 adds tutorial_2.png and tap 8 adds tutorial_4.png, and
            // all eight taps still give exp.
            for (const std::string& picture : overlays()) shown.push_back(picture);
            if (!overlays().empty()) touchOverlayAfter(1.1);
        }
        EXPECT_EQ(shown, c.shown) << "version 2: " << c.version2 << ", chapter " << c.chapter;
        EXPECT_EQ(exp()->getCurrentExp(), 8) << "every tap counted";
        EXPECT_EQ(store()->getTutorial4EndFlag(), c.version2);
    }
    // The list runs over all cases, so its last three entries belong to the last overlay of the
    // last case, tutorial 4, which is reported under the number 2_1.
    EXPECT_EQ(std::vector<std::string>(reports_.end() - 3, reports_.end()),
              (std::vector<std::string>{"screen チュートリアル画面", "チュートリアルNo 2_1 表示回数",
                                        "korumi_tutorial:tutorial_no_2_1_shown"}));
}

TEST_F(TutorialTest, TheBackKeyLeavesTheOverlay) {
    tutorialsSeen(true);
    store()->setTutorial1EndFlag(false);
    start();
    ASSERT_EQ(overlays().size(), 1u);
    // Busy, so the back key cannot end the run either: only the overlay is in question.
    screen_->setStatus(MainScene::kStatusStoryOpening);
    harness_->back();
    EXPECT_EQ(overlays().size(), 1u);
    EXPECT_FALSE(vl::Director::getInstance()->isEnding());
}

TEST_F(TutorialTest, TutorialOneComesWhenTheScreenShowsAgainAfterThePrologue) {
    store()->setPrologueReadedFlag(false);
    start();
    ASSERT_NE(onTop<StoryScene>(), nullptr);
    EXPECT_TRUE(overlays().empty()) << "nothing over the prologue";
    // The flag is stored when the overlay is shown, so a player who leaves during the prologue
    // still has the tutorial to come.
    EXPECT_FALSE(store()->getTutorial1EndFlag());
    vl::Director::getInstance()->popScene();
    harness_->frame();
    EXPECT_EQ(overlays(), std::vector<std::string>{"tutorial_1.png"});
    EXPECT_TRUE(store()->getTutorial1EndFlag());
    EXPECT_EQ(std::vector<std::string>(reports_.end() - 3, reports_.end()),
              (std::vector<std::string>{"screen チュートリアル画面", "チュートリアルNo 1 表示回数",
                                        "korumi_tutorial:tutorial_no_1_shown"}));
    // Shown once per player: the next showing of the screen adds nothing.
    touchOverlayAfter(1.5);
    vl::Director::getInstance()->pushScene(vl::Scene::create());
    harness_->frame();
    vl::Director::getInstance()->popScene();
    harness_->frame();
    EXPECT_TRUE(overlays().empty());
}

TEST_F(TutorialTest, OneAndFiveDueTogetherAreBothAddedAndEachQualifyingTouchRemovesOne) {
    tutorialsSeen(true);
    store()->setTutorial1EndFlag(false);
    store()->setTutorial5EndFlag(false);
    // Chapters count from 0, so this releases the second one, which makes tutorial 5 due.
    store()->setReleaseChapter(1, true);
    start();
    // Both are added in the same showing, the later one hidden until the first is gone. Its flag
    // is stored at this point already, before the player has seen the picture.
    EXPECT_EQ(overlays(), (std::vector<std::string>{"tutorial_1.png", "tutorial_5.png (hidden)"}));
    EXPECT_TRUE(store()->getTutorial5EndFlag());
    touchOverlayAfter(1.1);
    EXPECT_EQ(overlays(), std::vector<std::string>{"tutorial_5.png"});
    touchOverlayAfter(0.5);  // the second picture gets its own second
    EXPECT_EQ(overlays().size(), 1u);
    // Counted from the moment the second picture appeared, 0.5 and 0.6 make 1.1 seconds. Counted
    // from when both were added, the touch before would already have come after 1.6 seconds and
    // removed it.
    touchOverlayAfter(0.6);
    EXPECT_TRUE(overlays().empty());
}

TEST_F(TutorialTest, TutorialFiveWaitsForTheSecondChapter) {
    tutorialsSeen(true);
    store()->setTutorial5EndFlag(false);
    start();
    EXPECT_TRUE(overlays().empty());
    store()->setReleaseChapter(1, true);
    // Releasing the chapter adds nothing to a screen already showing; the check runs when the
    // screen comes back.
    vl::Director::getInstance()->pushScene(vl::Scene::create());
    harness_->frame();
    vl::Director::getInstance()->popScene();
    harness_->frame();
    EXPECT_EQ(overlays(), std::vector<std::string>{"tutorial_5.png"});
}

}  // namespace
