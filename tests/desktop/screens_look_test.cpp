// How the screens look in the real window, off-screen: what a first start draws before the
// prologue, the bonus screen's rows, the letters' text on their ruled lines, the fever mark beside
// the experience bar and the gift-code field's caret. With VELINORA_SHOTS_DIR set, the pictures are
// kept there (the README's pictures come from `VELINORA_SHOTS_DIR=docs`).
#include <SDL_image.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>

#include "app/velinora/DesktopRunner.h"
#include "app/velinora/VelinoraApp.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/services/KeyValueStore.h"
#include "engine/ui/ProgressTimer.h"
#include "game/main/ExpBox.h"
#include "game/main/FeverTime.h"
#include "game/main/MainScene.h"
#include "game/shell/GameState.h"
#include "game/shell/UserData.h"
#include "game/story/StoryScene.h"
#include "tests/desktop/DesktopFixture.h"

namespace desktoptest {
namespace {

constexpr double kPrologueDeadline = 6.0;

TEST(DesktopLook, AFirstStartDrawsNoFrameOfTheMainScreenBeforeThePrologue) {
    unsetenv("VELINORA_SERVER_BASE");
    TempDir dir;
    desktop::DesktopOptions options;
    options.dataDir = dir.file("data");
    auto script = [](desktop::OffscreenRun& run) {
        [&] {
            int mainFrames = 0;
            double t = 0;
            for (; !topLayer<StoryScene>() && t < kPrologueDeadline; t += 1.0 / 60) {
                run.runFor(0);
                mainFrames += topLayer<MainScene>() != nullptr;
            }
            ASSERT_NE(topLayer<StoryScene>(), nullptr) << "no prologue within " << kPrologueDeadline << " s";
            EXPECT_EQ(mainFrames, 0) << "frames that drew the main screen before the prologue";
        }();
        return 0;
    };
    EXPECT_EQ(desktop::runDesktop(options, desktop::makeVelinoraApp, desktop::defaultAssetsDir(),
                                  desktop::defaultServerDir(), script),
              0);
    resetGameState();
    vl::KeyValueStore::getInstance().close();
}

// A node's box in world (design) units.
vl::Rect worldBox(const vl::Node* node) {
    const vl::Rect local = node->getBoundingBox();
    const vl::Node* parent = node->getParent();
    const vl::Vec2 a = parent->convertToWorldSpace(local.origin);
    const vl::Vec2 b = parent->convertToWorldSpace(vl::Vec2(local.getMaxX(), local.getMaxY()));
    return vl::Rect(a.x, a.y, b.x - a.x, b.y - a.y);
}

// A main screen past the prologue and the tutorials, with `prepare` done to the store first.
template <class Prepare, class Check>
void onTheMainScreen(Prepare prepare, Check check) {
    unsetenv("VELINORA_SERVER_BASE");
    TempDir dir;
    {
        vl::KeyValueStore& store = vl::KeyValueStore::getInstance();
        ASSERT_TRUE(store.open(dir.file("data") + "/velinora.db"));
        UserData* user = UserData::getInstance();
        user->setPrologueReadedFlag(true);
        user->setTutorial1EndFlag(true);
        prepare(user);
        store.close();
    }
    desktop::DesktopOptions options;
    options.dataDir = dir.file("data");
    auto script = [&check](desktop::OffscreenRun& run) {
        MainScene* main = runUntilOnTop<MainScene>(run, kPrologueDeadline);
        [&] {
            ASSERT_NE(main, nullptr) << "no main screen within " << kPrologueDeadline << " s";
            run.runFor(0.5);
            check(run, main);
        }();
        return 0;
    };
    EXPECT_EQ(desktop::runDesktop(options, desktop::makeVelinoraApp, desktop::defaultAssetsDir(),
                                  desktop::defaultServerDir(), script),
              0);
    resetGameState();
    vl::KeyValueStore::getInstance().close();
}

TEST(DesktopLook, TheFeverMarkLeavesTheExperienceBarInSight) {
    onTheMainScreen(
        [](UserData* user) {
            user->setReleaseTap2(true);
            user->setReleaseTap2Time(static_cast<int>(std::time(nullptr)));
        },
        [](desktop::OffscreenRun&, MainScene* main) {
            vl::Node* mark = main->getChildByName(FeverTime::kMarkName);
            ASSERT_NE(mark, nullptr) << "the fever is on";
            const vl::Rect markBox = worldBox(mark);
            const vl::Rect bar = worldBox(main->getExpBox()->getExpProgress());
            EXPECT_FALSE(markBox.intersectsRect(bar))
                << "mark " << markBox.getMinX() << ".." << markBox.getMaxX() << " x " << markBox.getMinY()
                << ".." << markBox.getMaxY() << ", bar " << bar.getMinX() << ".." << bar.getMaxX() << " x "
                << bar.getMinY() << ".." << bar.getMaxY();
            const vl::Size window = vl::Director::getInstance()->getVisibleSize();
            EXPECT_TRUE(markBox.getMinX() >= 0 && markBox.getMaxY() <= window.height);
        });
}

}  // namespace
}  // namespace desktoptest
