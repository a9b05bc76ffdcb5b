// The first tutorial, the bonus screen and the share offer in the real window, off-screen, answering
// the mouse. With VELINORA_SHOTS_DIR set, their pictures are kept there (the README's pictures come
// from `VELINORA_SHOTS_DIR=docs`).
#include <cstdlib>
#include <string>

#include "app/velinora/DesktopRunner.h"
#include "app/velinora/VelinoraApp.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/services/KeyValueStore.h"
#include "game/bonus/BounsScene.h"
#include "game/bonus/BounusCell.h"
#include "game/bonus/ShareUtils.h"
#include "game/desktop/DesktopStandIns.h"
#include "game/main/MainScene.h"
#include "game/main/Tutorial.h"
#include "game/shell/GameState.h"
#include "game/shell/UserData.h"
#include "tests/desktop/DesktopFixture.h"

namespace desktoptest {
namespace {

// Game seconds, not real time: runUntilOnTop advances in steps of 0.25, so 6.0 allows at most 24
// steps before it answers null.
constexpr double kMainScreenDeadline = 6.0;

// Writes the window's picture to `dir` and answers whether it could be read back as a picture of
// the phone frame.
bool shoot(vl::SdlBackend& backend, const std::string& dir, const std::string& name) {
    SDL_Surface* shot = screenshotThroughPng(backend, dir + "/" + name);
    // The null check comes first because the screenshot helper answers null when writing or
    // reading back fails. The size is that of the default frame, since the test below leaves
    // `options.frame` unset.
    const bool ok = shot && shot->w == 720 && shot->h == 1280;
    if (shot) SDL_FreeSurface(shot);
    return ok;
}

TEST(DesktopBonus, TutorialBonusScreenAndShareOfferAreDrawnAndAnswerTheMouse) {
    unsetenv("VELINORA_SERVER_BASE");
    TempDir dir;
    {
        // Seeds the store at the path the run will use, and closes it before the game starts on
        // the same data folder.
        vl::KeyValueStore& store = vl::KeyValueStore::getInstance();
        ASSERT_TRUE(store.open(dir.file("data") + "/velinora.db"));
        // Only the prologue is marked as read; the tutorial flags stay unset, so the first
        // tutorial comes up over the main screen.
        UserData::getInstance()->setPrologueReadedFlag(true);
        UserData::getInstance()->setReleaseHP2Endless(true);  // one row in use, for the picture
        store.close();
    }
    const std::string shots = shotsFolder(dir.path());
    desktop::DesktopOptions options;
    options.dataDir = dir.file("data");

    auto script = [&shots](desktop::OffscreenRun& run) {
        vl::SdlBackend& window = run.backend();
        MainScene* main = runUntilOnTop<MainScene>(run, kMainScreenDeadline);
        // gtest's ASSERT macros return without a value, which the int-returning script can't do.
        // Inside this void lambda a failed one skips the remaining steps, and the script still
        // ends the run with 0.
        [&] {
            ASSERT_NE(main, nullptr) << "no main screen within " << kMainScreenDeadline << " s";
            run.runFor(0.5);
            ASSERT_NE(main->getChildByName(Tutorial::kLayerName), nullptr) << "tutorial 1 after the prologue";
            EXPECT_TRUE(shoot(window, shots, "tutorial_over_main.png"));
            // With the 0.5 s above this makes 1.1 s on the main screen, past the second the
            // tutorial must be up before a click removes it.
            run.runFor(0.6);
            clickOn(window, main->getTapSprite());
            run.runFor(0.2);
            ASSERT_EQ(main->getChildByName(Tutorial::kLayerName), nullptr)
                << "a click after a second removes it";

            clickOn(window, main->getChildByName("fotter_btn_2"));
            run.runFor(0.5);
            BounsScene* bonus = topLayer<BounsScene>();
            ASSERT_NE(bonus, nullptr) << "the footer's 秘密 button opens the bonus screen";
            // This row shows the endless flag seeded before the run.
            EXPECT_EQ(static_cast<BounusCell*>(bonus->getTableView()->cellAtIndex(2))
                          ->getReleaseLabel()
                          ->getString(),
                      "使用中");
            EXPECT_TRUE(shoot(window, shots, "bonus_screen.png"));
            clickOn(window, bonus->getChildByName(BounsScene::kBackButtonName));
            run.runFor(0.3);
            // Compares pointers, not just types: going back must uncover the same scene object, as
            // the steps below keep using `main`.
            ASSERT_EQ(topLayer<MainScene>(), main);

            int shares = 0;
            // The callback takes the dialog down itself, so the dialog's absence at the end also
            // shows that the callback ran.
            ShareUtils::showShareDialog(main, [main, &shares](IncentiveResult result) {
                shares += result == IncentiveResult::TwitterShared;
                main->removeChildByName(ShareUtils::kDialogName);
            });
            run.runFor(0.3);
            EXPECT_TRUE(shoot(window, shots, "share_dialog.png"));
            vl::Node* offer = main->getChildByName(ShareUtils::kDialogName);
            ASSERT_NE(offer, nullptr);
            clickOn(window, offer->getChildByName(ShareUtils::kTwitterButtonName));
            run.runFor(0.3);
            // The sheet is looked up beside the main screen, under its parent, whereas the share
            // dialog is a child of `main`.
            vl::Node* sheet = main->getParent()->getChildByName(bridge::desktop::kShareSheetName);
            ASSERT_NE(sheet, nullptr) << "the desktop's share sheet";
            clickOn(window, sheet->getChildByName(bridge::desktop::kShareButtonName));
            run.runFor(0.3);
            EXPECT_EQ(shares, 1);
            EXPECT_EQ(main->getChildByName(ShareUtils::kDialogName), nullptr);
        }();
        return 0;
    };
    EXPECT_EQ(playWindowGame(options, script), 0);
}

}  // namespace
}  // namespace desktoptest
