// The keys and the wheel a desktop player expects, through SDL's own queue in the real game: F11
// toggles fullscreen, the wheel scrolls the bonus screen's list as far as a drag of the same length
// and turns the memories screen's pages, and Right / Page Down and Left / Page Up turn the pages of
// the memories screen and the story player as its buttons and a tap do.
#include <cstdlib>
#include <string>

#include "app/velinora/DesktopRunner.h"
#include "app/velinora/VelinoraApp.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Director.h"
#include "engine/services/KeyValueStore.h"
#include "game/bonus/BounsScene.h"
#include "game/main/MainScene.h"
#include "game/shell/UserData.h"
#include "game/story/ChapterScene.h"
#include "game/story/StoryScene.h"
#include "tests/desktop/DesktopFixture.h"

namespace desktoptest {
namespace {

constexpr double kMainScreenDeadline = 6.0;

void pushKeyStroke(SDL_Keycode sym) {
    for (Uint32 type : {Uint32(SDL_KEYDOWN), Uint32(SDL_KEYUP)}) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&e);
    }
}

// `notches` towards the player (negative: away, as a wheel turned up) over a design point.
void pushWheel(vl::SdlBackend& backend, vl::Vec2 designPoint, float notches) {
    const vl::Vec2 at = backend.frameToWindow(worldToFrame(designPoint));
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    e.wheel.y = int(-notches);
    e.wheel.preciseY = -notches;
    e.wheel.mouseX = int(at.x);
    e.wheel.mouseY = int(at.y);
    SDL_PushEvent(&e);
}

// Press, move up by `up` design units in small steps, release, as a finger drags a list.
void pushDrag(vl::SdlBackend& backend, vl::Vec2 from, float up) {
    auto push = [&backend](Uint32 type, vl::Vec2 design) {
        const vl::Vec2 at = backend.frameToWindow(worldToFrame(design));
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = int(at.x);
            e.motion.y = int(at.y);
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.x = int(at.x);
            e.button.y = int(at.y);
        }
        SDL_PushEvent(&e);
    };
    push(SDL_MOUSEBUTTONDOWN, from);
    for (int step = 1; step <= 6; ++step) push(SDL_MOUSEMOTION, from + vl::Vec2(0, up * float(step) / 6));
    push(SDL_MOUSEBUTTONUP, from + vl::Vec2(0, up));
}

vl::Vec2 middleOf(vl::Node* node) {
    const vl::Rect box = node->getWorldBoundingBox();
    return vl::Vec2(box.getMidX(), box.getMidY());
}

bool isFullscreen(vl::SdlBackend& backend) {
    return (SDL_GetWindowFlags(backend.window()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

class DesktopKeysAndWheel : public ::testing::Test {
  protected:
    void SetUp() override {
        unsetenv("VELINORA_SERVER_BASE");
        vl::KeyValueStore& store = vl::KeyValueStore::getInstance();
        ASSERT_TRUE(store.open(dir_.file("data") + "/velinora.db"));
        UserData::getInstance()->setPrologueReadedFlag(true);
        UserData::getInstance()->setTutorial1EndFlag(true);  // its overlay would take the clicks
        store.close();
        options_.dataDir = dir_.file("data");
    }
    // Plays `steps` once the main screen is up.
    template <class Steps>
    void playOnMainScreen(Steps steps) {
        auto script = [&steps](desktop::OffscreenRun& run) {
            MainScene* main = runUntilOnTop<MainScene>(run, kMainScreenDeadline);
            EXPECT_NE(main, nullptr) << "no main screen within " << kMainScreenDeadline << " s";
            if (main) steps(run, main);
            return 0;
        };
        EXPECT_EQ(desktop::runDesktop(options_, desktop::makeVelinoraApp, desktop::defaultAssetsDir(),
                                      desktop::defaultServerDir(), script),
                  0);
    }

    TempDir dir_;
    desktop::DesktopOptions options_;
};

TEST_F(DesktopKeysAndWheel, F11TurnsFullscreenOnAndOff) {
    playOnMainScreen([](desktop::OffscreenRun& run, MainScene*) {
        ASSERT_FALSE(isFullscreen(run.backend()));
        pushKeyStroke(SDLK_F11);
        run.runFor(0.1);
        EXPECT_TRUE(isFullscreen(run.backend()));
        pushKeyStroke(SDLK_F11);
        run.runFor(0.1);
        EXPECT_FALSE(isFullscreen(run.backend()));
    });
}

TEST_F(DesktopKeysAndWheel, TheWheelScrollsTheBonusListAsFarAsADragOfTheSameLength) {
    playOnMainScreen([](desktop::OffscreenRun& run, MainScene* main) {
        vl::SdlBackend& window = run.backend();
        clickOn(window, main->getChildByName("fotter_btn_2"));
        run.runFor(0.5);
        BounsScene* bonus = topLayer<BounsScene>();
        ASSERT_NE(bonus, nullptr);
        vl::TableView* list = bonus->getTableView();
        // Its six rows fit the window: half its height makes it a list that scrolls.
        list->setViewSize(vl::Size(list->getViewSize().width, list->getViewSize().height / 2));
        list->setContentOffset(list->getMinContentOffset());  // the first rows show
        run.runFor(0.1);
        const vl::Vec2 over = middleOf(list);
        const float top = list->getContentOffset().y;
        ASSERT_GT(list->getMaxContentOffset().y - list->getMinContentOffset().y, vl::SdlBackend::kWheelNotch)
            << "the list must be long enough to scroll";

        pushWheel(window, over, 1);  // one notch towards the player: later rows, as a drag up
        run.runFor(0.1);
        const float afterWheel = list->getContentOffset().y;
        EXPECT_FLOAT_EQ(afterWheel - top, vl::SdlBackend::kWheelNotch);
        EXPECT_EQ(topLayer<BounsScene>(), bonus) << "the wheel tapped nothing";

        list->setContentOffset(vl::Vec2(0, top));
        pushDrag(window, over, vl::SdlBackend::kWheelNotch);
        run.runFor(0.1);
        EXPECT_NEAR(list->getContentOffset().y, afterWheel, 1.0f) << "a drag of one notch's length";

        pushWheel(window, over, -1);
        run.runFor(0.1);
        EXPECT_NEAR(list->getContentOffset().y, top, 1.0f);
        pushWheel(window, vl::Vec2(middleOf(list).x, list->getWorldBoundingBox().getMaxY() + 80), 1);
        run.runFor(0.1);
        EXPECT_NEAR(list->getContentOffset().y, top, 1.0f) << "a wheel beside the list leaves it";
    });
}

TEST_F(DesktopKeysAndWheel, PageKeysAndTheWheelTurnTheMemoriesPagesAndPageKeysTurnTheStorysPages) {
    playOnMainScreen([](desktop::OffscreenRun& run, MainScene*) {
        vl::SdlBackend& window = run.backend();
        vl::Director::getInstance()->pushScene(ChapterScene::createWithChapter(ChapterScene::kBrowsing));
        run.runFor(0.5);
        ChapterScene* memories = topLayer<ChapterScene>();
        ASSERT_NE(memories, nullptr);
        ASSERT_GE(ChapterScene::lastPage(), 2);
        struct Step {
            SDL_Keycode key;  // 0: one wheel notch of `notches`
            float notches;
            int page;
        };
        const Step steps[] = {
            // key            wheel  page after
            {SDLK_RIGHT, 0, 1},  {SDLK_PAGEDOWN, 0, 2}, {SDLK_LEFT, 0, 1},
            {SDLK_PAGEUP, 0, 0}, {SDLK_PAGEUP, 0, 0},  // no page before the first
            {0, 1, 1},                                 // towards the player: on
            {0, -1, 0},
        };
        for (const Step& step : steps) {
            if (step.key)
                pushKeyStroke(step.key);
            else
                pushWheel(window, vl::Vec2(360, 640), step.notches);
            run.runFor(0.1);
            EXPECT_EQ(memories->getPageIndex(), step.page) << SDL_GetKeyName(step.key) << " " << step.notches;
        }
        vl::Director::getInstance()->popScene();
        run.runFor(0.3);

        // The prologue in the story player: the page keys act as a tap and as the page buttons.
        vl::Director::getInstance()->pushScene(StoryScene::createWithChapter(0, 1));
        run.runFor(0.3);
        StoryScene* story = topLayer<StoryScene>();
        ASSERT_NE(story, nullptr);
        for (double t = 0; story->getTextCount() == 0 && t < 5; t += 0.1) run.runFor(0.1);
        ASSERT_GT(story->getTextCount(), 0) << "the first page is being typed";
        ASSERT_FALSE(story->getNextButton()->isVisible());
        const int first = story->getSinarioCount();
        pushKeyStroke(SDLK_RIGHT);
        run.runFor(0.1);
        EXPECT_TRUE(story->getNextButton()->isVisible())
            << "Right finishes the page being typed, as a tap does";
        EXPECT_EQ(story->getSinarioCount(), first);
        pushKeyStroke(SDLK_PAGEDOWN);
        run.runFor(0.1);
        EXPECT_EQ(story->getSinarioCount(), first + 1) << "Page Down turns the page, as the next button";
    });
}

}  // namespace
}  // namespace desktoptest
