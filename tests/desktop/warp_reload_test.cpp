// A writer's tools in the window: --warp opens one story on a temporary player state, F5 reloads
// the story's script (and --watch does so by itself), and a script that no longer reads shows the
// line's message while the game goes on.
#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/velinora/DesktopRunner.h"
#include "app/velinora/VelinoraApp.h"
#include "engine/services/KeyValueStore.h"
#include "game/story/ScriptParser.h"
#include "game/story/StoryScene.h"
#include "tests/desktop/DesktopFixture.h"

namespace desktoptest {
namespace {

namespace fs = std::filesystem;

// In seconds; a run that has no StoryScene on top by then gives the test a null story, which it
// reports as a failure.
constexpr double kStoryDeadline = 20;

// Binary mode keeps the bytes as they are, so two reads can be compared exactly. A file that
// cannot be opened reads as an empty string.
std::string readWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The stream is a temporary, so it is flushed and closed at the end of the statement: the new text
// is on disk before the caller presses F5. Earlier content is dropped.
void writeWhole(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The first page of a story, as the parser gives it.
std::string firstPage(const std::string& script, int chapter, int story) {
    for (const Sinario& record : parseChapterScript(script, chapter, story, nullptr))
        if (record.getType() == Sinario::TextPage) return record.getText();
    // Empty means that the story gave no text page; the warp test asserts against it, so that two
    // empty strings cannot pass as a match.
    return "";
}

// Only queues a press and its release. Nothing reacts until the run is stepped, so each call must
// be followed by runFor or shownPage.
void pressKey(SDL_Keycode key) {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event event{};
        event.type = type;
        event.key.keysym.sym = key;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&event);
    }
}

// The story's page once it is typed out.
std::string shownPage(desktop::OffscreenRun& run, StoryScene* story) {
    // Three seconds cover the typing, and also the handling of an F5 queued just before or of a
    // script changed on disk.
    run.runFor(3);
    return story->getStoryLabel()->getString();
}

TEST(Warp, OpensTheStoryAskedForAndLeavesThePlayersStoreAlone) {
    TempDir dir;
    fs::create_directories(dir.file("data"));
    vl::KeyValueStore& store = vl::KeyValueStore::getInstance();
    store.open(dir.file("data/velinora.db"));
    store.setInt("current_chapter", 1);
    // Closed before the file is read, so that the bytes taken as "before" are those of a finished
    // store and no handle stays open during the run.
    store.close();
    const std::string before = readWhole(dir.file("data/velinora.db"));
    // The number of entries is kept as well as the bytes, so a new file left beside the database
    // would also be noticed.
    const auto filesBefore =
        std::distance(fs::directory_iterator(dir.file("data")), fs::directory_iterator());

    desktop::DesktopOptions options;
    options.screenshot = dir.file("warp.png");
    options.dataDir = dir.file("data");
    options.warp = true;
    options.warpChapter = 3;
    options.warpStory = 2;
    // The expected page comes from the same assets folder that the run is given, so editing the
    // story does not break the test.
    const std::string expected =
        firstPage(readWhole(desktop::defaultAssetsDir() + "/story/chapter3.txt"), 3, 2);
    ASSERT_FALSE(expected.empty());
    auto script = [&](desktop::OffscreenRun& run) {
        StoryScene* story = runUntilOnTop<StoryScene>(run, kStoryDeadline);
        if (!story) {
            // ASSERT macros need a function returning void; this lambda returns an int, so it
            // records the failure and leaves with 1 by hand.
            ADD_FAILURE() << "no story player within " << kStoryDeadline << " s";
            return 1;
        }
        EXPECT_EQ(shownPage(run, story), expected);
        return 0;
    };
    EXPECT_EQ(desktop::runDesktop(options, desktop::makeVelinoraApp, desktop::defaultAssetsDir(),
                                  desktop::defaultServerDir(), script),
              0);
    // The store holds chapter 1 while the run opens chapter 3, so progress written to the player's
    // own store would show up here.
    EXPECT_EQ(readWhole(dir.file("data/velinora.db")), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.file("data")), fs::directory_iterator()), filesBefore);
}

// An assets folder of the writer's: a copy of the shipped one, whose scripts the test rewrites.
class ReloadTest : public ::testing::Test {
  protected:
    // The tests overwrite scripts and pictures, so they work on a full copy inside the temporary
    // folder; the default story is chapter 1, story 1, which a test may change before calling run.
    void SetUp() override {
        fs::copy(desktop::defaultAssetsDir(), assets_, fs::copy_options::recursive);
        options_.screenshot = dir_.file("reload.png");
        options_.warp = true;
        options_.warpChapter = 1;
        options_.warpStory = 1;
    }
    fs::path script() const { return assets_ / "story/chapter1.txt"; }
    // Replaces the first text line of the chapter's first story.
    void rewriteFirstLine(const std::string& line) {
        std::string text = readWhole(script());
        // Skips the file's first line and replaces the second up to, but not including, its
        // newline. In "A\nBC\nD" start is 2 and the next newline is at 4, so just "BC" goes and
        // later lines keep their numbers.
        const size_t start = text.find('\n') + 1;
        text.replace(start, text.find('\n', start) - start, line);
        writeWhole(script(), text);
    }
    int run(const desktop::OffscreenScript& script) {
        return desktop::runDesktop(options_, desktop::makeVelinoraApp, assets_.string(),
                                   desktop::defaultServerDir(), script);
    }

    TempDir dir_;
    // Built from dir_, so it must stay declared after it: members are initialised in order of
    // declaration.
    fs::path assets_ = fs::path(dir_.path()) / "assets";
    desktop::DesktopOptions options_;
};

TEST_F(ReloadTest, F5ShowsTheChangedLineAndABrokenScriptsMessageWhileTheGameGoesOn) {
    auto script = [&](desktop::OffscreenRun& run) {
        StoryScene* story = runUntilOnTop<StoryScene>(run, kStoryDeadline);
        if (!story) {
            ADD_FAILURE() << "no story player";
            return 1;
        }
        // rfind with position 0 can match only at the start, so a result of 0 means that the page
        // begins with this text.
        EXPECT_EQ(shownPage(run, story).rfind("八歳の夏", 0), 0u);

        // The tag accounts for the two line breaks expected below; the last rewrite has no tag,
        // and there the following script line joins on directly.
        rewriteFirstLine("書き直した一行目。<BR>");
        pressKey(SDLK_F5);
        // A short step, so that the notice is looked for soon after the key and before the three
        // seconds of shownPage.
        run.runFor(0.1);
        EXPECT_NE(story->getChildByName(StoryScene::kReloadNoticeName), nullptr) << "a notice says so";
        EXPECT_EQ(shownPage(run, story).rfind("書き直した一行目。\n\n知らない町", 0), 0u)
            << story->getStoryLabel()->getString();

        // A record with "x" but no "y". It sits on the file's second line, hence the ":2:" in the
        // expected message.
        rewriteFirstLine("{\"effect\": \"story_c1_1.png\", \"x\": 320}");
        pressKey(SDLK_F5);
        const std::string message = shownPage(run, story);
        EXPECT_NE(message.find("story/chapter1.txt:2: effect line skipped: missing \"y\""), std::string::npos)
            << message;
        // The same pointer is still on top: reloading keeps the scene object, which is why story
        // can be used throughout.
        EXPECT_EQ(topLayer<StoryScene>(), story) << "the game goes on with the message on the page";
        EXPECT_TRUE(story->getBackButton()->isVisible());

        // A good line after the broken one shows that the error does not stick.
        rewriteFirstLine("直した。");
        pressKey(SDLK_F5);
        EXPECT_EQ(shownPage(run, story).rfind("直した。知らない町", 0), 0u)
            << story->getStoryLabel()->getString();
        return 0;
    };
    EXPECT_EQ(run(script), 0);
}

// A letter's picture redrawn on disk is the one shown after F5 (story 3 of chapter 2 opens with a
// letter).
TEST_F(ReloadTest, F5ShowsAChangedPicture) {
    options_.warpChapter = 2;
    options_.warpStory = 3;
    auto script = [&](desktop::OffscreenRun& run) {
        StoryScene* story = runUntilOnTop<StoryScene>(run, kStoryDeadline);
        if (!story) {
            ADD_FAILURE() << "no story player";
            return 1;
        }
        run.runFor(2);
        const vl::Size win = vl::Director::getInstance()->getVisibleSize();
        // The sample point is in world units, raised from the middle of the view to lie on the
        // letter, then converted to frame pixels.
        const vl::Vec2 middle =
            worldToFrame(vl::Vec2(win.width / 2, win.height / 2 + StoryScene::kLetterPictureRise));
        SDL_Surface* before = screenshotThroughPng(run.backend(), dir_.file("before.png"));
        SDL_Surface* green = SDL_CreateRGBSurfaceWithFormat(0, 480, 540, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(green, nullptr, SDL_MapRGBA(green->format, 0, 255, 0, 255));
        // Overwrites the picture in the copied assets while the run has the old one on screen.
        EXPECT_EQ(IMG_SavePNG(green, (assets_ / "image/letter_2.png").c_str()), 0);
        SDL_FreeSurface(green);
        pressKey(SDLK_F5);
        run.runFor(2);
        SDL_Surface* after = screenshotThroughPng(run.backend(), dir_.file("after.png"));
        if (before && after) {
            const vl::Color4B was = pixelAt(before, middle), is = pixelAt(after, middle);
            // Without this check a letter that was green from the start would let the next one
            // pass with no reload.
            EXPECT_FALSE(was.r == 0 && was.g == 255 && was.b == 0) << "the shipped letter is not green";
            EXPECT_TRUE(is.r == 0 && is.g == 255 && is.b == 0)
                << int(is.r) << "," << int(is.g) << "," << int(is.b) << ": the redrawn letter is shown";
        } else {
            ADD_FAILURE() << "no screenshots";
        }
        // SDL_FreeSurface accepts null, so this also holds when a screenshot failed.
        SDL_FreeSurface(before);
        SDL_FreeSurface(after);
        return 0;
    };
    EXPECT_EQ(run(script), 0);
}

TEST_F(ReloadTest, WatchingReloadsAChangedScriptByItself) {
    options_.watch = true;
    auto script = [&](desktop::OffscreenRun& run) {
        StoryScene* story = runUntilOnTop<StoryScene>(run, kStoryDeadline);
        if (!story) {
            ADD_FAILURE() << "no story player";
            return 1;
        }
        // The page is not needed here; the call lets the story run for three seconds with the old
        // script before it changes.
        shownPage(run, story);
        rewriteFirstLine("見ていた一行。");
        // No key is pressed: the change must be noticed, reloaded and typed out within shownPage's
        // three seconds.
        EXPECT_EQ(shownPage(run, story).rfind("見ていた一行。", 0), 0u)
            << story->getStoryLabel()->getString();
        return 0;
    };
    EXPECT_EQ(run(script), 0);
}

}  // namespace
}  // namespace desktoptest
