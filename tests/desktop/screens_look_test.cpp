// How the screens look in the real window, off-screen: what a first start draws before the
// prologue, the bonus screen's rows, the letters' text on their ruled lines, the fever mark beside
// the experience bar and the gift-code field's caret. With VELINORA_SHOTS_DIR set, the pictures are
// kept there (the README's pictures come from `VELINORA_SHOTS_DIR=docs`).
#include <SDL_image.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "app/velinora/DesktopRunner.h"
#include "app/velinora/VelinoraApp.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/services/KeyValueStore.h"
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

}  // namespace
}  // namespace desktoptest
