/*
 * Gives a story test a running director with one scene on it, and turns what the screens report
 * into string lists the test can read. SetUp builds its world in order: files and settings, then
 * the bridge handlers, then the view, the exp table and opener_, and last the listeners for the ad
 * events. Handlers and listeners write into the members through `this`. The file utilities,
 * settings, animation packs and bridge are reached through process-wide objects, so TearDown
 * resets them before the next test.
 */
#pragma once
// The screens of the story subsystem on the headless harness: a fresh store, a temporary assets folder
// with the pictures the screens use, the shipped font aliases, the built-in exp table, analytics and the
// screen names and the banner's custom events recorded, and a plain scene underneath that the screens are
// pushed over.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/anim/AnimPackRegistry.h"
#include "engine/core/Director.h"
#include "engine/java/DesktopJavaBridge.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Settings.h"
#include "game/bridge/BridgeClasses.h"
#include "game/story/StoryScene.h"
#include "tests/engine/ui_fixture.h"
#include "tests/support/GameFixture.h"

namespace storytest {

class StoryFixture : public vltest::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        assets_ = dir_ + "/assets";
        std::filesystem::create_directories(assets_ + "/story");
        auto& files = vl::FileUtils::getInstance();
        files.setDefaultRoot(assets_);
        files.clearSearchPaths();
        files.clearFilenameAliases();
        // A failed ASSERT ends SetUp here: gtest then skips the test body but still calls
        // TearDown. The aliases come from the source tree, since the temporary folder holds none.
        ASSERT_TRUE(
            files.loadFilenameAliases(std::string(vltest::sourceDir()) + "/assets/fonts/aliases.json"));
        ASSERT_TRUE(
            vl::Settings::getInstance().load(std::string(vltest::sourceDir()) + "/assets/settings.json"));
        for (const char* name :
             {"story_chapter_back.png", "story_chapter_back_tap.png", "story_chapter_next.png",
              "story_chapter_next_tap.png", "story_chapter_home.png", "story_chapter_home_tap.png",
              "letter_back.png", "letter.png", "fx.png", "main_story_1_m.png"})
            uitest::writePng(assets_ + "/" + name, 120, 60);
        uitest::writePng(assets_ + "/story_chapter_frame.png", 600, 800);
        // Same size as the design resolution set below, 640 by 1136.
        uitest::writeJpeg(assets_ + "/ending.jpg", 640, 1136);

        auto& bridge = vl::DesktopJavaBridge::install();
        // Stored as "first/second", with the last two arguments dropped. The AWS handler below
        // joins with a colon instead, so a test can tell the two calls apart in the one list.
        bridge.setHandler(
            bridge::kAnalyticsHelper, "sendEvent",
            "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V",
            [this](const auto& args) { events_.push_back(args[0].asString() + "/" + args[1].asString()); });
        bridge.setHandler(
            bridge::kAnalyticsHelper, "sendEventAWS", "(Ljava/lang/String;Ljava/lang/String;)V",
            [this](const auto& args) { events_.push_back(args[0].asString() + ":" + args[1].asString()); });
        bridge.setHandler(bridge::kAnalyticsHelper, "sendScreen", "(Ljava/lang/String;)V",
                          [this](const auto& args) { screens_.push_back(args[0].asString()); });

        auto* director = vl::Director::getInstance();
        director->setView(vl::View::createDesktop("story test"));
        director->getView()->setDesignResolutionSize(640, 1136, vl::ResolutionPolicy::NoBorder);
        ExpManager::getInstance()->createExpTable("");
        opener_ = vl::Scene::create();
        director->runWithScene(opener_);
        harness_->frame();
        // Both names go into one list, which keeps the order of hiding and showing. `name` is
        // captured by value because the loop variable is gone by the time an event arrives.
        for (const char* name : {StoryScene::kAdHideEvent, StoryScene::kAdVisibleEvent})
            director->getEventDispatcher()->addCustomEventListener(
                name, [this, name](vl::EventCustom*) { adEvents_.push_back(name); });
    }
    void TearDown() override {
        // The handlers hold `this`, so the backend is taken away while the fixture still exists.
        vl::JavaBridge::setBackend(nullptr);
        auto& files = vl::FileUtils::getInstance();
        files.setDefaultRoot("");
        files.clearFilenameAliases();
        vl::Settings::getInstance().clear();
        vl::AnimPackRegistry::getInstance().removeAllPacks();
        GameFixture::TearDown();
    }

    bool onTop(vl::Scene* scene) const { return vl::Director::getInstance()->getRunningScene() == scene; }

    std::string assets_;
    vl::Scene* opener_ = nullptr;
    std::vector<std::string> events_, adEvents_, screens_;
};

}  // namespace storytest
