#pragma once
// A main screen on a fresh install past the prologue and the tutorials: the shipped assets (so
// layouts and animations are the real ones), an exp table chosen per test, and a screen whose menus
// flow counts the heart-empty steps it is handed.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/AnimPackRegistry.h"
#include "engine/anim/AnimPlayer.h"
#include "engine/core/Clock.h"
#include "engine/core/Director.h"
#include "engine/core/View.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Random.h"
#include "engine/services/Settings.h"
#include "game/main/MainMenuFlow.h"
#include "game/main/MainScene.h"
#include "game/rules/ExpManager.h"
#include "game/rules/HPManager.h"
#include "game/shell/AssetPaths.h"
#include "game/shell/UserData.h"
#include "game/story/ChapterScene.h"
#include "game/story/StoryScene.h"
#include "tests/rules/TableDocs.h"
#include "tests/support/GameFixture.h"

namespace maintest {

// Counts the heart-empty steps the screen hands to its menus flow.
class RecordingMenus : public MainMenuFlow {
  public:
    RecordingMenus(MainScene& screen, int& emptyGaugeTaps, int& heartEmptyFlows)
        : MainMenuFlow(screen), emptyGaugeTaps(emptyGaugeTaps), heartEmptyFlows(heartEmptyFlows) {}
    void onTapEmptyGauge() override { ++emptyGaugeTaps; }
    void startHeartEmptyFlow() override { ++heartEmptyFlows; }

  private:
    int& emptyGaugeTaps;
    int& heartEmptyFlows;
};

class RecordingMainScene : public MainScene {
  public:
    int emptyGaugeTaps = 0;
    int heartEmptyFlows = 0;

    RecordingMainScene() {
        setMenuFlow(std::make_unique<RecordingMenus>(*this, emptyGaugeTaps, heartEmptyFlows));
    }
};

class MainSceneTest : public vltest::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        useShippedAssets();
        auto* director = vl::Director::getInstance();
        director->setView(vl::View::createDesktop("main test"));
        director->getView()->setDesignResolutionSize(640, 1280 / (720 / 640.0f),
                                                     vl::ResolutionPolicy::NoBorder);
        vl::AnimPackRegistry::getInstance().removeAllPacks();
        vl::Random::seed(7);
        store()->setAppLeaveTime(static_cast<int>(vl::Clock::now()));
        store()->setPrologueReadedFlag(true);
        tutorialsSeen(true);
        progressAt({{1000, 10, 0}}, 0, 1, 0);
    }

    // A player past the tutorials, so their overlays do not take the taps of other tests.
    static void tutorialsSeen(bool seen) {
        store()->setTutorial1EndFlag(seen);
        store()->setTutorial2EndFlag(seen);
        store()->setTutorial3EndFlag(seen);
        store()->setTutorial4EndFlag(seen);
        store()->setTutorial5EndFlag(seen);
    }

    void TearDown() override {
        vl::AnimPackRegistry::getInstance().removeAllPacks();
        GameFixture::TearDown();
    }

    // A fresh install again, for tables of cases.
    void restart() {
        TearDown();
        SetUp();
    }

    static UserData* store() { return UserData::getInstance(); }
    static ExpManager* exp() { return ExpManager::getInstance(); }
    static HPManager* hp() { return HPManager::getInstance(); }

    // The exp table of `rows` (version-1 rules) with the player at `chapter`, `story` and `exp`.
    static void progressAt(const std::vector<vltest::ChapterRow>& rows, int chapter, int story,
                           double expNow) {
        store()->setCurrentChapter(chapter);
        store()->setCurrentStory(story);
        store()->setCurrentExp(static_cast<int>(expNow));
        resetGameState();
        ASSERT_TRUE(exp()->createExpTable(vltest::tableDocument(rows)));
        exp()->setCurrentExp(expNow);
    }

    // A gauge at `points` with no point in progress.
    static void gaugeAt(double points) {
        hp()->setCurrentHP(points);
        hp()->setRemaingTime(0);
        hp()->calcRemaingTime();
    }

    // Builds the screen, runs it and lets its first frame pass.
    RecordingMainScene* start() {
        screen_ = vl::makeInit<RecordingMainScene>();
        vl::Scene* scene = vl::Scene::create();
        scene->addChild(screen_);
        vl::Director::getInstance()->runWithScene(scene);
        harness_->frame();
        return screen_;
    }

    // The screen on top once pending scene switches have happened; nullptr when it is another kind.
    template <class T>
    T* onTop() {
        harness_->frame();
        return dynamic_cast<T*>(vl::Director::getInstance()->getRunningScene());
    }

    vl::Node* child(const std::string& name) const { return screen_->getChildByName(name); }

    std::vector<vl::AnimPlayer*> players(const std::string& pack) const {
        std::vector<vl::AnimPlayer*> found;
        for (vl::Node* node : screen_->getChildren()) {
            auto* player = dynamic_cast<vl::AnimPlayer*>(node);
            if (player && player->getPackName() == pack) found.push_back(player);
        }
        return found;
    }

    RecordingMainScene* screen_ = nullptr;
};

}  // namespace maintest
