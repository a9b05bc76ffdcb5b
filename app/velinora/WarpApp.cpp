/*
 * Runs one story as a whole program run. makeWarpApp installs the desktop Java side and returns an
 * AppDelegate whose first scene is a WarpScene instead of the usual one. That scene stays at the
 * bottom of the director's stack: its first onEnter requests the exp table, the answer pushes the
 * story over it, and the next onEnter, when the story is popped, ends the run. Two flags,
 * requested_ and opened_, tell these entries apart.
 */
#include "app/velinora/WarpApp.h"

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/java/DesktopJavaBridge.h"
#include "engine/services/Settings.h"
#include "game/desktop/DesktopJavaSide.h"
#include "game/rules/Chapters.h"
#include "game/rules/ExpManager.h"
#include "game/shell/AppDelegate.h"
#include "game/shell/SplashScene.h"
#include "game/shell/UserData.h"
#include "game/story/StoryScene.h"

namespace desktop {
namespace {

// Under the story: asks for the table, opens the story once it is in, ends the run when the story
// is left.
class WarpScene : public vl::Scene {
  public:
    WarpScene(int chapter, int story) : chapter_(chapter), story_(story) {}

    void onEnter() override {
        vl::Scene::onEnter();
        // Set by open() before the push, so entering with it true means the story on top has gone.
        if (opened_) {
            vl::Director::getInstance()->end();
            return;
        }
        // Entering again while the table is still on its way must not ask twice, or two answers
        // would each push a story.
        if (requested_) return;
        requested_ = true;
        // A fresh install plays by the version-2 rules.
        UserData::getInstance()->setAppVersion2(true);
        const std::string url =
            vl::Settings::getInstance().getString("server_base") + SplashScene::kExpTable2Path;
        // The callback holds a raw this, and the answer may come after the scene is destroyed. The
        // weak copy expires with alive_, so a late answer is dropped without touching the scene.
        std::weak_ptr<int> alive = alive_;
        ExpManager::getInstance()->loadExpTable(url, [this, alive](const ExpManager*) {
            if (!alive.expired()) open();
        });
    }

  private:
    void open() {
        opened_ = true;
        // Chapters count from 0, so a chapter equal to count() is already one too many.
        if (chapter_ >= Chapters::count()) {
            fail("the game has " + std::to_string(Chapters::count()) + " chapters, 0 to " +
                 std::to_string(Chapters::last()));
            return;
        }
        StoryScene* story = StoryScene::createWithChapter(chapter_, story_);
        // A null scene and one with an empty list end alike, with the error logged and nothing
        // pushed.
        if (!story || story->getSinarioList().empty()) {
            fail("story/chapter" + std::to_string(chapter_) + ".txt has no story " + std::to_string(story_));
            return;
        }
        vl::log(vl::LogLevel::Info, "warp",
                "story " + std::to_string(story_) + " of chapter " + std::to_string(chapter_));
        vl::Director::getInstance()->pushScene(story);
    }

    void fail(const std::string& why) {
        vl::logError("warp",
                     "--warp " + std::to_string(chapter_) + ":" + std::to_string(story_) + ": " + why);
        vl::Director::getInstance()->end();
    }

    int chapter_, story_;
    bool requested_ = false, opened_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

class WarpApp : public AppDelegate {
  public:
    WarpApp(int chapter, int story) : chapter_(chapter), story_(story) {}

  protected:
    // Replaces only the choice of first scene; the rest of the start-up is inherited from
    // AppDelegate.
    void runFirstScene() override {
        auto* scene = new WarpScene(chapter_, story_);
        scene->init();
        scene->autorelease();
        vl::Director::getInstance()->runWithScene(scene);
    }

  private:
    int chapter_, story_;
};

}  // namespace

std::unique_ptr<vl::Application> makeWarpApp(int chapter, int story) {
    bridge::installDesktopJavaSide(vl::DesktopJavaBridge::install());
    return std::make_unique<WarpApp>(chapter, story);
}

}  // namespace desktop
