// The real game, off-screen, against the embedded server that serves the repository's server/
// folder: the splash and then the main screen are drawn, and taps pushed through SDL's event queue
// onto the tap button raise the experience shown in the exp bar.
#include <SDL_image.h>

#include <cstdlib>
#include <string>

#include "app/velinora/DesktopRunner.h"
#include "app/velinora/VelinoraApp.h"
#include "engine/services/KeyValueStore.h"
#include "game/main/MainScene.h"
#include "game/shell/SplashScene.h"
#include "game/shell/UserData.h"
#include "tests/desktop/DesktopFixture.h"

namespace desktoptest {
namespace {

// Game time the splash may take before the main screen must be up: its first poll is at 2 s.
constexpr double kMainScreenDeadline = 6.0;
constexpr double kPollStep = 0.25;
constexpr int kTaps = 3;

// A data folder in which the prologue counts as read, so the main screen stays on top.
void seedPrologueRead(const std::string& dataDir) {
    vl::KeyValueStore& store = vl::KeyValueStore::getInstance();
    ASSERT_TRUE(store.open(dataDir + "/velinora.db"));
    UserData::getInstance()->setPrologueReadedFlag(true);
    UserData::getInstance()->setTutorial1EndFlag(true);  // its overlay would take the taps
    store.close();  // the game opens it again from the data folder it is given
}

bool isOneFlatColour(SDL_Surface* shot) {
    vl::Color4B first = pixelAt(shot, vl::Vec2(0, 0));
    for (int y = 0; y < shot->h; y += 4)
        for (int x = 0; x < shot->w; x += 4) {
            vl::Color4B p = pixelAt(shot, vl::Vec2(x, y));
            if (p.r != first.r || p.g != first.g || p.b != first.b) return false;
        }
    return true;
}

void expectPhonePicture(SDL_Surface* shot, const char* moment) {
    ASSERT_NE(shot, nullptr) << moment << ": " << IMG_GetError();
    EXPECT_EQ(shot->w, 720) << moment;
    EXPECT_EQ(shot->h, 1280) << moment;
    EXPECT_FALSE(isOneFlatColour(shot)) << moment;
}

std::string expLabel(MainScene* main) {
    return main->getExpBox()->getExpLabel()->getString();
}

TEST(DesktopGame, SplashThenMainScreenAreDrawnUnderTheGamesTitleAndTapsThroughSdlRaiseTheExp) {
    unsetenv("VELINORA_SERVER_BASE");
    TempDir dir;
    seedPrologueRead(dir.file("data"));
    desktop::DesktopOptions options;  // the default 720 x 1280 frame
    options.dataDir = dir.file("data");

    auto script = [&dir](desktop::OffscreenRun& run) {
        run.runFor(0.5);
        EXPECT_NE(topLayer<SplashScene>(), nullptr);
        EXPECT_STREQ(SDL_GetWindowTitle(run.backend().window()), "ヴェリノーラ");
        SDL_Surface* splash = screenshotThroughPng(run.backend(), dir.file("splash.png"));

        MainScene* main = nullptr;
        for (double t = 0.5; !main && t < kMainScreenDeadline; t += kPollStep) {
            run.runFor(kPollStep);
            main = topLayer<MainScene>();
        }
        SDL_Surface* mainShot = nullptr;
        if (main) {
            run.runFor(0.5);
            mainShot = screenshotThroughPng(run.backend(), dir.file("main.png"));
        }
        [&] {
            expectPhonePicture(splash, "splash");
            ASSERT_NE(main, nullptr) << "the main screen was not on top within " << kMainScreenDeadline
                                     << " s";
            expectPhonePicture(mainShot, "main screen");
            EXPECT_GT(differingShare(splash, mainShot), 0.25);

            ASSERT_EQ(topLayer<MainScene>(), main) << "something was pushed over the main screen";
            std::string before = expLabel(main);
            std::string needed = before.substr(before.find('/'));
            EXPECT_EQ(before, "0" + needed);
            vl::Rect tap = main->getTapSprite()->getWorldBoundingBox();
            for (int i = 0; i < kTaps; ++i) {
                clickAt(run.backend(), vl::Vec2(tap.getMidX(), tap.getMidY()));
                run.runFor(0.1);
            }
            EXPECT_EQ(expLabel(main), std::to_string(kTaps) + needed);
        }();
        SDL_FreeSurface(splash);
        SDL_FreeSurface(mainShot);
        return 0;
    };
    EXPECT_EQ(playWindowGame(options, script), 0);
}

}  // namespace
}  // namespace desktoptest
