// The settings screen and the staff roll in the real window, off-screen: the settings screen opened
// with the main screen's button, its menu, the gift-code dialog with a code typed through SDL's text
// input, and the staff roll in the web page screen, each opened with the mouse. With
// VELINORA_SHOTS_DIR set the three pictures are kept there (the README's pictures come from
// `VELINORA_SHOTS_DIR=docs`).
#include <sys/resource.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "app/velinora/DesktopRunner.h"
#include "app/velinora/VelinoraApp.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/services/KeyValueStore.h"
#include "engine/ui/TextField.h"
#include "game/main/MainMenuFlow.h"
#include "game/main/MainScene.h"
#include "game/settings/SettingScene.h"
#include "game/settings/WebViewScene.h"
#include "game/shell/UserData.h"
#include "tests/desktop/DesktopFixture.h"

namespace desktoptest {
namespace {

// Spent in steps of 0.25 s below, so at most 24 steps are tried.
constexpr double kMainScreenDeadline = 6.0;

// SDL's text event holds 32 bytes. The copy stops at 31, and the zeroed event keeps the last one
// as the terminator; longer text is cut. The event is only queued, so the run has to go on for a
// while before the field shows it.
void pushText(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, text, sizeof e.text.text - 1);
    SDL_PushEvent(&e);
}

// The highest memory use of the process so far, in kilobytes on Linux. It never falls, so it also
// covers whatever ran earlier in the same process.
long peakRssKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

vl::Scene* onTop() {
    return vl::Director::getInstance()->getRunningScene();
}

// Looks at the scene's direct children and accepts null, which is what there is before the first
// scene runs.
bool holdsMainScreen(vl::Scene* scene) {
    if (!scene) return false;
    for (vl::Node* child : scene->getChildren())
        if (dynamic_cast<MainScene*>(child)) return true;
    return false;
}

// Sends the press and the release as a pair, as a real key would, with both the key symbol and the
// scancode filled in.
void pushEscape() {
    for (Uint32 type : {Uint32(SDL_KEYDOWN), Uint32(SDL_KEYUP)}) {
        SDL_Event e{};
        e.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = SDLK_ESCAPE;
        e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
        SDL_PushEvent(&e);
    }
}

TEST(DesktopSettings, SettingsGiftCodeAndStaffRollAreDrawnAndAnswerTheMouse) {
    unsetenv("VELINORA_SERVER_BASE");
    TempDir dir;
    {
        vl::KeyValueStore& store = vl::KeyValueStore::getInstance();
        ASSERT_TRUE(store.open(dir.file("data") + "/velinora.db"));
        UserData::getInstance()->setPrologueReadedFlag(true);
        UserData::getInstance()->setTutorial1EndFlag(true);  // its overlay would take the clicks
        // Closed before the game starts, which then opens the same file itself.
        store.close();
    }
    const std::string shots = shotsFolder(dir.path());
    desktop::DesktopOptions options;
    options.dataDir = dir.file("data");

    auto script = [&shots](desktop::OffscreenRun& run) {
        vl::SdlBackend& window = run.backend();
        [&] {
            vl::Scene* mainScreen = nullptr;
            for (double t = 0; !mainScreen && t < kMainScreenDeadline; t += 0.25) {
                run.runFor(0.25);
                // The scene's pointer is kept, not just the fact that it was found: the last check
                // compares against it, to show that leaving the settings returns to this very
                // scene and not to a new one.
                mainScreen = holdsMainScreen(onTop()) ? onTop() : nullptr;
            }
            ASSERT_NE(mainScreen, nullptr) << "no main screen within " << kMainScreenDeadline << " s";
            run.runFor(0.5);

            MainScene* main = nullptr;
            for (vl::Node* child : mainScreen->getChildren())
                if (!main) main = dynamic_cast<MainScene*>(child);
            clickOn(window, main->getChildByName(MainMenuFlow::kSettingButtonName));
            run.runFor(0.5);
            auto* settings = dynamic_cast<SettingScene*>(onTop());
            ASSERT_NE(settings, nullptr);
            EXPECT_TRUE(window.writeScreenshot(shots + "/settings_screen.png"));

            // The menu is used again for the staff roll further down, so it has to stay in the
            // settings screen while the dialog opens and closes over it.
            vl::Node* menu = settings->getChildByName(SettingScene::kMenuName);
            ASSERT_NE(menu, nullptr);
            clickOn(window, menu->getChildByName(SettingScene::kGiftCodeButtonName));
            run.runFor(0.2);
            vl::Node* dialog = settings->getChildByName(SettingScene::kCodeDialogName);
            ASSERT_NE(dialog, nullptr);
            auto* field = dynamic_cast<vl::TextField*>(dialog->getChildByName(SettingScene::kCodeFieldName));
            ASSERT_NE(field, nullptr);
            clickOn(window, field);
            run.runFor(0.1);
            // Typed text reaches a field through its input attachment; if the click did not attach
            // it, the checks on the text below would say nothing useful.
            ASSERT_TRUE(field->isAttachedWithIME());
            pushText("VELINORA-2026");
            run.runFor(0.2);
            EXPECT_EQ(field->getString(), "VELINORA-2026");
            // The caret stands after the typed text, in the text's colour.
            vl::Node* caret = field->getCaret();
            ASSERT_NE(caret, nullptr);
            // The middle of the caret and the right end of the label are both taken to world
            // units, since the two nodes have coordinates of their own.
            const vl::Vec2 caretMiddle = caret->convertToWorldSpace(
                vl::Vec2(caret->getContentSize().width / 2, caret->getContentSize().height / 2));
            const vl::Vec2 textEnd = field->getLabel()->convertToWorldSpace(
                vl::Vec2(field->getLabel()->getContentSize().width, 0));
            EXPECT_GT(caretMiddle.x, textEnd.x);
            SDL_Surface* frame = window.captureFrame();
            // The caret is looked for in the drawn picture, not just in the node tree: the pixel
            // at its middle must be within 15 of the text's colour on each channel.
            const vl::Color4B drawn = pixelAt(frame, worldToFrame(caretMiddle));
            SDL_FreeSurface(frame);
            const vl::Color4B text = field->getLabel()->getTextColor();
            EXPECT_TRUE(std::abs(drawn.r - text.r) < 16 && std::abs(drawn.g - text.g) < 16 &&
                        std::abs(drawn.b - text.b) < 16)
                << int(drawn.r) << "," << int(drawn.g) << "," << int(drawn.b);
            EXPECT_TRUE(window.writeScreenshot(shots + "/gift_code_dialog.png"));
            // A paste of 4 MB: the field keeps what fits its bound and the window goes on drawing.
            const std::string pasted(4u << 20, 'P');
            // Handed to the field directly, because one SDL text event carries at most 31 bytes.
            field->insertText(pasted);
            run.runFor(0.2);
            // The 13 characters typed before stay in front and the paste fills up what is left: a
            // bound of 20 would leave room for 7 of its letters.
            EXPECT_EQ(field->getString(),
                      "VELINORA-2026" + pasted.substr(0, SettingScene::kCodeMaxCharacters - 13));
            ::testing::Test::RecordProperty("peak_rss_kb_after_paste", std::to_string(peakRssKb()));

            clickOn(window, dialog->getChildByName(SettingScene::kCodeOKName));
            run.runFor(0.2);
            EXPECT_EQ(settings->getChildByName(SettingScene::kCodeDialogName), nullptr);
            pushEscape();  // closes the "wrong code" answer
            run.runFor(0.2);

            clickOn(window, menu->getChildByName(SettingScene::kStaffRollButtonName));
            run.runFor(1.0);
            auto* page = dynamic_cast<WebViewScene*>(onTop());
            ASSERT_NE(page, nullptr);
            ASSERT_NE(page->getWebView(), nullptr);
            // Compared from "/velinora/" on, because the part before it names the server, whose
            // port is not fixed.
            EXPECT_EQ(page->getWebView()->getURL().substr(page->getWebView()->getURL().find("/velinora/")),
                      WebViewScene::kStaffRollPath);
            EXPECT_TRUE(window.writeScreenshot(shots + "/staff_roll.png"));

            clickOn(window, page->getChildByName(WebViewScene::kBackButtonName));
            run.runFor(0.2);
            // The same settings object must be back on top, so the staff roll was laid over it and
            // did not replace it.
            EXPECT_EQ(onTop(), settings);
            pushEscape();
            run.runFor(0.2);
            EXPECT_EQ(onTop(), mainScreen);
        }();
        return 0;
    };
    EXPECT_EQ(playWindowGame(options, script), 0);
}

}  // namespace
}  // namespace desktoptest
