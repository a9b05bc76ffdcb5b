// The main screen's reward movie played in the real window, off-screen: the header buttons, the
// confirmation, the simulated video with its countdown, the result message and the fever mark are
// drawn and answer the mouse. With VELINORA_SHOTS_DIR set, the five pictures are kept there (the
// README's pictures come from `VELINORA_SHOTS_DIR=docs`).
#include <cstdlib>
#include <string>

#include "app/velinora/DesktopRunner.h"
#include "app/velinora/VelinoraApp.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/services/KeyValueStore.h"
#include "engine/ui/Label.h"
#include "game/bonus/CustomDialog.h"
#include "game/desktop/DesktopVideoAd.h"
#include "game/main/FeverTime.h"
#include "game/main/MainMenuFlow.h"
#include "game/main/MainScene.h"
#include "game/shell/UserData.h"
#include "tests/desktop/DesktopFixture.h"

namespace desktoptest {
namespace {

// Plays two reward movies from start to finish in the off-screen game, one for the heart gauge and
// one for the fever time. Each step clicks a node found by name, runs the game for a moment so
// that the click takes effect, then checks the dialog's text or a picture. The pictures form a
// chain, each compared with the one taken before it, so moving a shot changes what the next is
// measured against.
constexpr double kMainScreenDeadline = 6.0;

// The dialog is looked up afresh on each call, so no pointer outlives a dialog that was closed.
// Null means that the dialog or the named part is absent.
vl::Node* dialogPart(MainScene* main, const char* name) {
    vl::Node* dialog = main->getChildByName(CustomDialog::kDialogName);
    return dialog ? dialog->getChildByName(name) : nullptr;
}

std::string dialogText(MainScene* main) {
    // The cast turns both a missing part and a node that is no label into null, which reads as an
    // empty text.
    auto* label = dynamic_cast<vl::Label*>(dialogPart(main, CustomDialog::kMessageName));
    return label ? label->getString() : "";
}

// Writes the window's picture and answers the share of pixels (on a 4-pixel grid) that differ
// from `previous`, which it then replaces.
class Shots {
  public:
    explicit Shots(std::string dir) : dir_(std::move(dir)) {}
    ~Shots() {
        if (previous_) SDL_FreeSurface(previous_);
    }
    double take(vl::SdlBackend& backend, const std::string& name) {
        SDL_Surface* shot = screenshotThroughPng(backend, dir_ + "/" + name);
        // A failed picture gives -1, below every threshold used here, and keeps the previous one
        // for the next comparison.
        if (!shot) return -1;
        // The first picture has nothing to be compared with and counts as wholly changed.
        const double share = previous_ ? differingShare(shot, previous_) : 1;
        if (previous_) SDL_FreeSurface(previous_);
        // The object now owns this surface; the next successful take or the destructor frees it.
        previous_ = shot;
        return share;
    }

  private:
    std::string dir_;
    SDL_Surface* previous_ = nullptr;
};

TEST(DesktopIncentives, RewardMoviesAreVisibleAndPlayableInTheWindow) {
    unsetenv("VELINORA_SERVER_BASE");
    TempDir dir;
    {
        vl::KeyValueStore& store = vl::KeyValueStore::getInstance();
        ASSERT_TRUE(store.open(dir.file("data") + "/velinora.db"));
        UserData::getInstance()->setPrologueReadedFlag(true);
        UserData::getInstance()->setTutorial1EndFlag(true);  // its overlay would take the clicks
        // Closed so that the game can open the same file itself from options.dataDir.
        store.close();
    }
    Shots shots(shotsFolder(dir.path()));
    desktop::DesktopOptions options;
    options.dataDir = dir.file("data");

    auto script = [&shots](desktop::OffscreenRun& run) {
        vl::SdlBackend& window = run.backend();
        MainScene* main = runUntilOnTop<MainScene>(run, kMainScreenDeadline);
        // ASSERT macros return without a value, which the script cannot do as it returns an int.
        // This inner lambda lets a failed one end the steps while the script still returns 0.
        [&] {
            ASSERT_NE(main, nullptr) << "no main screen within " << kMainScreenDeadline << " s";
            run.runFor(0.5);
            ASSERT_NE(main->getChildByName(MainMenuFlow::kRecoveryButtonName), nullptr);
            EXPECT_GT(shots.take(window, "main_header_buttons.png"), 0.25);

            clickOn(window, main->getChildByName(MainMenuFlow::kRecoveryButtonName));
            run.runFor(0.2);
            EXPECT_EQ(dialogText(main), "動画を視聴してハートゲージを\n3分の1回復しますか？");
            EXPECT_GT(shots.take(window, "movie_confirmation.png"), 0.02);

            clickOn(window, dialogPart(main, CustomDialog::kPlayButtonName));
            run.runFor(1.2);
            // The video is a child of the main screen's parent, not of the main screen as the
            // dialog is.
            ASSERT_NE(main->getParent()->getChildByName(bridge::desktop::kVideoAdName), nullptr);
            EXPECT_GT(shots.take(window, "movie_playing.png"), 0.25);

            // With the 1.2 s already played, this runs past the video's end by about that much.
            run.runFor(bridge::desktop::kVideoAdSeconds);
            EXPECT_EQ(dialogText(main), "ハートゲージが3分の1回復しました");
            EXPECT_GT(shots.take(window, "movie_result.png"), 0.25);
            clickOn(window, dialogPart(main, CustomDialog::kOKButtonName));
            run.runFor(0.2);

            clickOn(window, main->getChildByName(MainMenuFlow::kTap2ButtonName));
            run.runFor(0.2);
            clickOn(window, dialogPart(main, CustomDialog::kPlayButtonName));
            // No time has been spent on this video yet, so the extra 0.5 s carries the run past
            // its end.
            run.runFor(bridge::desktop::kVideoAdSeconds + 0.5);
            EXPECT_EQ(dialogText(main), "ハートゲージ出現数が\n３０秒間２倍になりました");
            clickOn(window, dialogPart(main, CustomDialog::kOKButtonName));
            run.runFor(0.2);
            ASSERT_NE(main->getChildByName(FeverTime::kMarkName), nullptr);
            // The mark is small, hence the low threshold: a 720 x 1280 picture has 180 x 320 =
            // 57600 grid points, so 58 differing ones are enough.
            EXPECT_GT(shots.take(window, "fever_mark.png"), 0.001);
        }();
        return 0;
    };
    EXPECT_EQ(playWindowGame(options, script), 0);
}

}  // namespace
}  // namespace desktoptest
