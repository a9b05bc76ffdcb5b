// The five-day absence bonus in a real launch: the shell's refill at launch stores a new leave time
// before the main screen is built, and the bonus still counts from the time the app was left.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Clock.h"
#include "engine/core/Director.h"
#include "engine/services/HttpClient.h"
#include "engine/services/ScriptedHttpTransport.h"
#include "game/main/MainScene.h"
#include "game/rules/ExpManager.h"
#include "game/shell/AppDelegate.h"
#include "game/shell/UserData.h"
#include "tests/rules/TableDocs.h"
#include "tests/support/GameFixture.h"

namespace {

class LaunchAbsenceTest : public vltest::GameFixture {
  protected:
    void TearDown() override {
        vl::HttpClient::getInstance().setTransport(nullptr);
        GameFixture::TearDown();
    }
};

TEST_F(LaunchAbsenceTest, MainScreenAfterALaunchFiveDaysLaterReleasesTheChapter) {
    // seconds since the app was left, whether the chapter is released
    struct Case {
        int away;
        bool released;
    } cases[] = {{432000, false}, {432001, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.away);
        TearDown();
        SetUp();
        useShippedAssets();
        vl::HttpClient::getInstance().setTransport(std::make_shared<vl::ScriptedHttpTransport>());
        UserData* user = UserData::getInstance();
        user->setReleaseChapterStory(0, 2, true);  // the first rules: the shell refills at launch
        user->setPrologueReadedFlag(true);
        const int now = static_cast<int>(vl::Clock::now());
        user->setAppLeaveTime(now - c.away);

        AppDelegate app;
        ASSERT_TRUE(app.applicationDidFinishLaunching());
        ASSERT_EQ(user->getAppLeavetime(), now) << "the launch's refill stored its own leave time";
        ASSERT_TRUE(ExpManager::getInstance()->createExpTable(vltest::tableDocument({{200, 4, 0}})));
        vl::Director::getInstance()->replaceScene(MainScene::createScene());
        harness_->frame();
        EXPECT_EQ(ExpManager::getInstance()->getCurrentChapter(), c.released ? 1 : 0);
    }
}

}  // namespace
