// How the screens look in the real window, off-screen: what a first start draws before the
// prologue, the bonus screen's rows, the letters' text on their ruled lines, the fever mark beside
// the experience bar.
#include <SDL_image.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>

#include "app/velinora/DesktopRunner.h"
#include "app/velinora/VelinoraApp.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/services/FileUtils.h"
#include "engine/services/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/ProgressTimer.h"
#include "engine/ui/TableView.h"
#include "game/bonus/BounsScene.h"
#include "game/bonus/BounusCell.h"
#include "game/main/ExpBox.h"
#include "game/main/FeverTime.h"
#include "game/main/MainScene.h"
#include "game/shell/GameState.h"
#include "game/shell/UserData.h"
#include "game/story/StoryScene.h"
#include "tests/desktop/DesktopFixture.h"

namespace desktoptest {
namespace {

// Counted in seconds handed to the run, not on a clock. In steps of 1/60 s it allows about 360
// turns before the test gives up.
constexpr double kPrologueDeadline = 6.0;

// The data folder is new and holds no store, which is what makes this a first start. The script
// watches which layer is on top after each turn until the prologue appears.
TEST(DesktopLook, AFirstStartDrawsNoFrameOfTheMainScreenBeforeThePrologue) {
    unsetenv("VELINORA_SERVER_BASE");
    TempDir dir;
    desktop::DesktopOptions options;
    options.dataDir = dir.file("data");
    auto script = [](desktop::OffscreenRun& run) {
        // ASSERT_* leaves its function with a plain return, which does not compile in a function
        // that returns an int. The checks therefore sit in an inner lambda without a result, and
        // the script returns 0 even after a failed check, which the test framework has already
        // recorded.
        [&] {
            int mainFrames = 0;
            double t = 0;
            for (; !topLayer<StoryScene>() && t < kPrologueDeadline; t += 1.0 / 60) {
                // The smallest step there is, so that a main screen shown for a single turn is
                // still counted; a longer run could pass over it between two looks. The time is
                // kept in `t`, since the run itself is asked for 0 seconds.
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
    // The game state and the store are singletons that outlive this test, while `dir` ends with
    // it. Both are put back so that the next test starts from its own folder.
    resetGameState();
    vl::KeyValueStore::getInstance().close();
}

// A node's box in world (design) units.
vl::Rect worldBox(const vl::Node* node) {
    // The bounding box is in the parent's coordinates, so the parent converts its two corners; the
    // node must have a parent. For a parent moved by (100, 200), a box at (10, 20) of 30 x 40
    // becomes (110, 220) with the same size. Two corners describe the box as long as no ancestor
    // is rotated.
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
        // Writes the store file before the game starts, at the path the game will open under its
        // data folder. It is closed again at the end of the block, so the game reads the flags
        // from the file with a connection of its own.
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
    // `check` is captured by reference, which holds because the script runs inside the
    // runDesktop() call below and `check` lives until this function returns.
    auto script = [&check](desktop::OffscreenRun& run) {
        // Gives null when the deadline passes; the assertion is made in the inner lambda, where it
        // may return early.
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
            // The fever counts from its release time, so it is set to the present moment; without
            // an active fever there would be no mark to measure.
            user->setReleaseTap2Time(static_cast<int>(std::time(nullptr)));
        },
        [](desktop::OffscreenRun&, MainScene* main) {
            vl::Node* mark = main->getChildByName(FeverTime::kMarkName);
            ASSERT_NE(mark, nullptr) << "the fever is on";
            // The mark and the bar hang under different parents, so their own positions cannot be
            // compared; in world units they can.
            const vl::Rect markBox = worldBox(mark);
            const vl::Rect bar = worldBox(main->getExpBox()->getExpProgress());
            EXPECT_FALSE(markBox.intersectsRect(bar))
                << "mark " << markBox.getMinX() << ".." << markBox.getMaxX() << " x " << markBox.getMinY()
                << ".." << markBox.getMaxY() << ", bar " << bar.getMinX() << ".." << bar.getMaxX() << " x "
                << bar.getMinY() << ".." << bar.getMaxY();
            const vl::Size window = vl::Director::getInstance()->getVisibleSize();
            // World y grows upwards, so getMaxY() is the mark's top edge. Moving the mark away
            // from the bar must not push it off the left or the top of the window.
            EXPECT_TRUE(markBox.getMinX() >= 0 && markBox.getMaxY() <= window.height);
        });
}

// WCAG's relative luminance and contrast ratio.
double luminance(vl::Color4B c) {
    // Turns an 8-bit sRGB channel into linear light. Up to 10 (10/255 = 0.0392) the straight part
    // applies, from 11 on the power curve. The three weights below add up to 1, so black gives 0
    // and white 1; alpha plays no part.
    auto channel = [](uint8_t v) {
        const double x = v / 255.0;
        return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}
double contrast(vl::Color4B a, vl::Color4B b) {
    // The order of the colours does not matter, as the lighter one always goes on top. Equal
    // colours give 1, black against white 1.05 / 0.05 = 21.
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The lowest contrast between `text`'s colour and the pixels of the picture `carrier` draws, under
// the text's glyphs' band (the picture drawn one pixel per unit, as these are).
double lowestContrastUnder(const vl::Label* text, const vl::Node* carrier, const std::string& picture) {
    // A picture that cannot be loaded gives 0, which fails any minimum the caller asks for. The
    // search starts far above 21, the highest possible ratio, so the first pixel compared replaces
    // the start value.
    SDL_Surface* loaded = IMG_Load(picture.c_str());
    if (!loaded) return 0;
    SDL_Surface* image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    const vl::Rect box = worldBox(carrier), under = worldBox(text);
    double lowest = 1e9;
    // The glyphs' own height, about the middle of the line box.
    const float half = text->getFontSize() * 0.45f;
    // Walks the band one unit at a time, which matches one pixel at a time for these pictures. A
    // font size of 20 gives a half height of 9, so 18 units about the middle are looked at.
    for (float y = under.getMidY() - half; y < under.getMidY() + half; y += 1)
        for (float x = under.getMinX(); x < under.getMaxX(); x += 1) {
            // World y goes up while picture rows go down, so the row is measured from the box's
            // top edge: in a box whose top is at 150, y = 140 falls in row 10.
            const vl::Vec2 pixel(x - box.getMinX(), box.getMaxY() - y);
            if (pixel.x < 0 || pixel.y < 0 || pixel.x >= image->w || pixel.y >= image->h) continue;
            lowest = std::min(lowest, contrast(text->getTextColor(), pixelAt(image, pixel)));
        }
    SDL_FreeSurface(image);
    return lowest;
}

TEST(DesktopLook, BonusRowsAreReadableAndLieOnThePaper) {
    onTheMainScreen(
        [](UserData* user) { user->setReleaseHP2Endless(true); },  // a row in use too
        [](desktop::OffscreenRun& run, MainScene* main) {
            clickOn(run.backend(), main->getChildByName("fotter_btn_2"));
            run.runFor(0.5);
            BounsScene* bonus = topLayer<BounsScene>();
            ASSERT_NE(bonus, nullptr);
            // Searched by file name among the bonus screen's direct children; a child that is no
            // sprite is passed over by the cast.
            const vl::Node* paper = nullptr;
            for (vl::Node* child : bonus->getChildren())
                if (auto* sprite = dynamic_cast<vl::Sprite*>(child))
                    if (sprite->getFileName() == "story_chapter_frame.png") paper = sprite;
            ASSERT_NE(paper, nullptr);
            const vl::Rect sheet = worldBox(paper);
            // An assertion that fails in here leaves the whole check, so the remaining rows are
            // not looked at, whereas a failed expectation lets the loop go on. The trace adds the
            // row's number to each message.
            for (int i = 0; i < 6; ++i) {
                SCOPED_TRACE("row " + std::to_string(i));
                auto* cell = dynamic_cast<BounusCell*>(bonus->getTableView()->cellAtIndex(i));
                ASSERT_NE(cell, nullptr);
                auto* row = dynamic_cast<vl::Button*>(cell->getBtnSelect());
                const vl::Rect box = worldBox(row);
                EXPECT_TRUE(box.getMinX() >= sheet.getMinX() + 20 && box.getMaxX() <= sheet.getMaxX() - 20)
                    << box.getMinX() << ".." << box.getMaxX() << " on paper " << sheet.getMinX() << ".."
                    << sheet.getMaxX();
                EXPECT_FALSE(worldBox(cell->getTitle()).intersectsRect(worldBox(cell->getRelease())))
                    << "title and badge apart";
                // 4.5 is the minimum ratio WCAG's level AA asks for text of normal size. It has to
                // hold at the worst pixel under the glyphs, not on average.
                EXPECT_GE(lowestContrastUnder(cell->getTitle(), row, row->getNormalFile()), 4.5)
                    << row->getNormalFile();
                EXPECT_GE(lowestContrastUnder(cell->getReleaseLabel(), cell->getRelease(),
                                              cell->getRelease()->getFilePath()),
                          4.5)
                    << cell->getRelease()->getFilePath();
            }
        });
}

// The letters' text stands on their ruled lines: no line of text is crossed by a rule.
TEST(DesktopLook, LettersAreWrittenOnTheirRuledLines) {
    for (int chapter = 0; chapter < 10; ++chapter) {
        const std::string file =
            desktop::defaultAssetsDir() + "/image/letter_" + std::to_string(chapter) + ".png";
        SCOPED_TRACE(file);
        SDL_Surface* loaded = IMG_Load(file.c_str());
        ASSERT_NE(loaded, nullptr);
        SDL_Surface* image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        auto at = [image](int x, int y) { return pixelAt(image, vl::Vec2(float(x), float(y))); };
        // Matched with a tolerance of 9 on each channel, so a red from 217 to 235 passes; this
        // leaves room for softened edges in the picture.
        const vl::Color4B rule(226, 200, 190, 255);
        int rules = 0;
        for (int y = 0; y < image->h; ++y) {
            int ruled = 0, ink = 0;
            for (int x = 0; x < image->w; ++x) {
                const vl::Color4B c = at(x, y);
                ruled +=
                    std::abs(c.r - rule.r) < 10 && std::abs(c.g - rule.g) < 10 && std::abs(c.b - rule.b) < 10;
                // The alpha test keeps out transparent pixels, whose stored colour is often black.
                // A pixel of the rule's colour cannot count as ink too, its red being far above
                // 130.
                ink += c.a > 200 && c.r < 130 && c.g < 120;  // the letter's dark ink
            }
            // A row counts as a rule when at least a third of its width has the rule's colour: 200
            // pixels in a sheet 600 wide. Scattered pixels of a similar tint do not reach that.
            if (ruled < image->w / 3) continue;
            ++rules;
            EXPECT_EQ(ink, 0) << "a rule crosses the text at row " << y;
        }
        // Without this a sheet whose rules had another colour would pass, since no row would have
        // been checked for ink.
        EXPECT_GT(rules, 0) << "the sheet has its rules";
        SDL_FreeSurface(image);
    }
}

}  // namespace
}  // namespace desktoptest
