// Record and replay of the real game, off-screen: a play driven through SDL's event queue (splash,
// the prologue read a page and left with the back key, taps and a held press on the main screen) is
// recorded, played back to the same player state and the same picture, and a recording changed
// under the game stops at the frame where the game no longer follows it.
#include <SDL_image.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/runtime/BuildInfo.h"
#include "app/velinora/DesktopRunner.h"
#include "app/velinora/Recording.h"
#include "app/velinora/Replayer.h"
#include "app/velinora/VelinoraApp.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Log.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/Settings.h"
#include "game/main/MainScene.h"
#include "game/shell/GameState.h"
#include "tests/desktop/DesktopFixture.h"

namespace desktoptest {
namespace {

template <class T>
T* runningLayer() {
    vl::Scene* scene = vl::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    if (T* self = dynamic_cast<T*>(scene)) return self;
    for (vl::Node* child : scene->getChildren())
        if (T* layer = dynamic_cast<T*>(child)) return layer;
    return nullptr;
}

void pushMouse(vl::SdlBackend& backend, Uint32 type, vl::Vec2 designPoint) {
    vl::Vec2 at = backend.frameToWindow(worldToFrame(designPoint));
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = int(at.x);
    e.button.y = int(at.y);
    SDL_PushEvent(&e);
}

void pushClick(vl::SdlBackend& backend, vl::Vec2 designPoint) {
    pushMouse(backend, SDL_MOUSEBUTTONDOWN, designPoint);
    pushMouse(backend, SDL_MOUSEBUTTONUP, designPoint);
}

void pushBackKey() {
    for (Uint32 type : {Uint32(SDL_KEYDOWN), Uint32(SDL_KEYUP)}) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = SDLK_ESCAPE;
        SDL_PushEvent(&e);
    }
}

vl::Vec2 centreOf(vl::Node* node) {
    vl::Rect box = node->getWorldBoundingBox();
    return vl::Vec2(box.getMidX(), box.getMidY());
}

// The play: the splash, the prologue (a tap that shows the page at once, the next page, the back
// key), the first tutorial read and closed, four taps and the second tutorial closed, and a press
// held for 2.2 s on the tap button. Answers what went wrong, or "" when every screen it expects
// was there: it runs while the suite is set up, where a failed expectation would only skip the
// tests.
std::string playScript(desktop::OffscreenRun& run) {
    vl::SdlBackend& backend = run.backend();
    run.runFor(3.0);  // the main screen at 2 s, the prologue pushed over it
    vl::Scene* story = vl::Director::getInstance()->getRunningScene();
    if (runningLayer<MainScene>()) return "the prologue did not open";
    pushClick(backend, vl::Vec2(320, 700));  // the page after the opening picture shows at once
    run.runFor(1.5);
    vl::Node* next = vl::findNodeByName(story, "button_next");
    if (!next || !next->isVisible()) return "no next button on the prologue:\n" + vl::dumpNodeTree(story);
    pushClick(backend, centreOf(next));
    run.runFor(0.5);
    pushBackKey();
    run.runFor(0.5);
    MainScene* main = runningLayer<MainScene>();
    if (!main) return "the back key did not leave the prologue";
    vl::Vec2 tap = centreOf(main->getTapSprite());
    run.runFor(1.2);
    pushClick(backend, tap);  // closes the first tutorial, up for more than a second now
    run.runFor(0.2);
    if (vl::findNodeByName(main, "tag_tutorial_layer")) return "the first tutorial did not close";
    for (int i = 0; i < 4; ++i) {
        pushClick(backend, tap);
        run.runFor(0.2);
    }
    run.runFor(1.0);
    pushClick(backend, tap);  // closes the second tutorial, which the fourth tap brought
    run.runFor(0.2);
    if (vl::findNodeByName(main, "tag_tutorial_layer")) return "the second tutorial did not close";
    pushMouse(backend, SDL_MOUSEBUTTONDOWN, tap);
    run.runFor(2.2);
    pushMouse(backend, SDL_MOUSEBUTTONUP, tap);
    run.runFor(0.5);
    if (main->getTapCount() != 7)
        return "four taps, two automatic ones and the release gave " + std::to_string(main->getTapCount());
    return "";
}

std::vector<vl::KeyValueStore::Item> closeAndReadState(const std::string& dataDir) {
    vl::KeyValueStore& store = vl::KeyValueStore::getInstance();
    store.close();
    store.open(dataDir + "/velinora.db");
    std::vector<vl::KeyValueStore::Item> items = store.items();
    store.close();
    return items;
}

std::string itemsText(const std::vector<vl::KeyValueStore::Item>& items) {
    std::string text;
    for (const auto& i : items) text += i.key + "=" + i.value + "\n";
    return text;
}

SDL_Surface* loadRgba(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    return rgba;
}

int differingPixels(SDL_Surface* a, SDL_Surface* b) {
    int differing = 0;
    for (int y = 0; y < a->h; ++y)
        for (int x = 0; x < a->w; ++x) {
            vl::Color4B p = pixelAt(a, vl::Vec2(x, y)), q = pixelAt(b, vl::Vec2(x, y));
            differing += p.r != q.r || p.g != q.g || p.b != q.b || p.a != q.a;
        }
    return differing;
}

std::vector<std::string> readLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

uint64_t frameOf(const std::string& line) {
    return std::strtoull(line.c_str() + line.find(':') + 1, nullptr, 10);
}

// Each run in this process starts as a new process would: the game's singletons unmade, no
// settings, no store open (the run opens its own data folder's).
void forgetGame(const TempDir& scratch) {
    vl::KeyValueStore::getInstance().open(scratch.file("unmade/velinora.db"));
    resetGameState();
    vl::KeyValueStore::getInstance().close();
    vl::Settings::getInstance().clear();
}

// One recorded play shared by the tests of the suite (recording it takes most of their time).
class ReplayTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        unsetenv("VELINORA_SERVER_BASE");
        dir_ = new TempDir;
        recording_ = dir_->file("play.jsonl");
        desktop::DesktopOptions options;
        options.dataDir = dir_->file("recorded");
        options.record = recording_;
        forgetGame(*dir_);
        auto script = [](desktop::OffscreenRun& run) {
            recordError_ = playScript(run);
            run.backend().writeScreenshot(dir_->file("recorded.png"));
            return recordError_.empty() ? 0 : 1;
        };
        recordCode_ = desktop::runDesktop(options, desktop::makeVelinoraApp, desktop::defaultAssetsDir(),
                                          desktop::defaultServerDir(), script);
        recordedState_ = closeAndReadState(options.dataDir);
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override {
        ASSERT_EQ(recordError_, "");
        ASSERT_EQ(recordCode_, 0) << "the play could not be recorded";
        ASSERT_FALSE(recordedState_.empty());
    }

    static int replay(const std::string& file, const std::string& dataDir, const std::string& shot) {
        desktop::DesktopOptions options;
        options.replay = file;
        options.dataDir = dataDir;
        options.screenshot = shot;
        forgetGame(*dir_);
        return desktop::runDesktop(options, desktop::makeVelinoraApp);
    }

    static TempDir* dir_;
    static std::string recording_;
    static int recordCode_;
    static std::string recordError_;
    static std::vector<vl::KeyValueStore::Item> recordedState_;
};
TempDir* ReplayTest::dir_ = nullptr;
std::string ReplayTest::recording_;
int ReplayTest::recordCode_ = -1;
std::string ReplayTest::recordError_;
std::vector<vl::KeyValueStore::Item> ReplayTest::recordedState_;

TEST_F(ReplayTest, APlayReplaysToTheSamePlayerStateAndTheSamePicture) {
    ASSERT_EQ(replay(recording_, dir_->file("replayed"), dir_->file("replayed.png")), 0);
    EXPECT_EQ(itemsText(closeAndReadState(dir_->file("replayed"))), itemsText(recordedState_));

    SDL_Surface* recorded = loadRgba(dir_->file("recorded.png"));
    SDL_Surface* replayed = loadRgba(dir_->file("replayed.png"));
    ASSERT_TRUE(recorded && replayed) << IMG_GetError();
    ASSERT_EQ(recorded->w, replayed->w);
    ASSERT_EQ(recorded->h, replayed->h);
    EXPECT_EQ(differingPixels(recorded, replayed), 0);
    SDL_FreeSurface(recorded);
    SDL_FreeSurface(replayed);
}

TEST_F(ReplayTest, ARecordingTheGameNoLongerFollowsStopsAtTheFrameItDiverges) {
    // Without the back key the prologue stays up, so the first touch meant for the main screen
    // (the one that closes its tutorial) is taken by the story screen.
    std::vector<std::string> lines = readLines(recording_);
    std::ostringstream changed;
    uint64_t divergesAt = 0;
    bool backKeyDropped = false;
    for (const std::string& line : lines) {
        if (line.find("\"input\":\"key_") != std::string::npos) {
            backKeyDropped = true;
            continue;
        }
        if (backKeyDropped && !divergesAt && line.find("\"touch_began\"") != std::string::npos)
            divergesAt = frameOf(line);
        changed << line << "\n";
    }
    ASSERT_TRUE(backKeyDropped && divergesAt > 0) << "the recording has no back key followed by a touch";
    TempDir other;
    other.write("changed.jsonl", changed.str());

    vl::ScopedLogCapture log;
    EXPECT_EQ(replay(other.file("changed.jsonl"), "", other.file("changed.png")), desktop::kReplayDiverged);
    EXPECT_NE(log.text().find("at frame " + std::to_string(divergesAt) + ":"), std::string::npos)
        << log.text();
    EXPECT_NE(log.text().find("went to <vl::Scene>/<MainScene>/tag_tutorial_layer in the recording"),
              std::string::npos)
        << log.text();
}

// The game asks for its documents while it launches, before its first frame: a recording without
// their answers no longer matches there, and the replay ends at once however long the play was.
TEST_F(ReplayTest, ARecordingThatDivergesBeforeTheFirstFrameEndsTheReplayAtOnce) {
    std::ostringstream changed;
    for (const std::string& line : readLines(recording_)) {
        if (line.find("\"http\"") != std::string::npos) continue;
        if (line.find("\"end\"") != std::string::npos) continue;
        changed << line << "\n";
    }
    changed << R"({"frame":36000000,"end":true,"closed":false})"
            << "\n";
    TempDir other;
    other.write("unanswered.jsonl", changed.str());

    vl::ScopedLogCapture log;
    EXPECT_EQ(replay(other.file("unanswered.jsonl"), "", other.file("unanswered.png")),
              desktop::kReplayDiverged);
    EXPECT_NE(log.text().find("at frame 0: the game asks for"), std::string::npos) << log.text();
    EXPECT_NE(log.text().find("stopped after 0 frames"), std::string::npos) << log.text();
}

TEST_F(ReplayTest, ARecordingOfAnotherBuildSaysWhichBuildsDifferAndStillPlays) {
    std::vector<std::string> lines = readLines(recording_);
    ASSERT_FALSE(lines.empty());
    const std::string ours = "\"build\":\"" + std::string(velinoraBuildId()) + "\"";
    const size_t at = lines[0].find(ours);
    ASSERT_NE(at, std::string::npos) << "the header does not carry this build's id: " << lines[0];
    lines[0].replace(at, ours.size(), "\"build\":\"0123456789ab-other\"");
    std::ostringstream changed;
    for (const std::string& line : lines) changed << line << "\n";
    TempDir other;
    other.write("other.jsonl", changed.str());

    vl::ScopedLogCapture log;
    EXPECT_EQ(replay(other.file("other.jsonl"), "", other.file("other.png")), 0);
    EXPECT_NE(log.text().find("recorded by build 0123456789ab-other; this is build " +
                              std::string(velinoraBuildId())),
              std::string::npos)
        << log.text();
}

}  // namespace
}  // namespace desktoptest

namespace desktoptest {
namespace {

// A recording is outside input: a broken line is refused with its line number and the reason.
TEST(RecordingFile, BrokenLinesAreRefusedWithTheirLineAndWhy) {
    const std::string header =
        R"({"velinora_recording":1,"seed":7,"start":1767225600,"frame_width":720,"frame_height":1280,)"
        R"("settings":{"server_base":"http://x"},"state":[{"key":"current_exp","kind":"int","value":"3"}]})";
    const std::string tap = R"({"frame":5,"input":"touch_began","x":360,"y":640,"target":"<MainScene>"})";
    struct Case {
        std::string second;  // the line after the header (and a good tap)
        std::string why;     // part of the error
    } cases[] = {
        {"not json", ":3: not a JSON object"},
        {R"({"frame":4,"input":"touch_ended"})", ":3: frame 4 comes after frame 5"},
        {R"({"frame":6,"input":"pinch"})", ":3: unknown input \"pinch\""},
        {R"({"frame":6,"input":"key_pressed","key":99})", ":3: key 99"},
        {R"({"frame":6,"input":"touch_moved","x":"left","y":1})", ":3: \"x\" must be a number"},
        {R"({"frame":-1,"input":"touch_ended"})", ":3: \"frame\" must be a whole number"},
        {R"({"frame":6,"http":"http://x/a","succeeded":"yes","status":200,"body":"","error":""})",
         ":3: \"succeeded\" must be true or false"},
        {R"({"frame":6,"end":true})"
         "\n"
         R"({"frame":7,"input":"touch_ended"})",
         ":4: nothing may follow"},
        // Numbers and lines beyond what a play can hold.
        {R"({"frame":9e15,"end":true})", ":3: \"frame\" must be a whole number of frames from 0 to 36288000"},
        {R"({"frame":6,"input":"touch_began","x":1e300,"y":1,"target":""})", ":3: \"x\" must be from"},
        {std::string(desktop::kMaxRecordingLineBytes + 1, ' '), ":3: a line longer than 41943040 bytes"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        dir.write("r.jsonl", header + "\n" + tap + "\n" + c.second + "\n");
        desktop::Recording recording;
        std::string error;
        EXPECT_FALSE(desktop::readRecording(dir.file("r.jsonl"), recording, error)) << c.second;
        EXPECT_NE(error.find(c.why), std::string::npos) << c.second << " gave: " << error;
    }

    dir.write("r.jsonl", header + "\n" + tap + "\n");
    desktop::Recording recording;
    std::string error;
    ASSERT_TRUE(desktop::readRecording(dir.file("r.jsonl"), recording, error)) << error;
    EXPECT_EQ(recording.endFrame, 5u) << "a recording cut short ends with its last frame";
    ASSERT_EQ(recording.inputs.size(), 1u);
    EXPECT_EQ(recording.inputs[0].target, "<MainScene>");
    // header | part of the error
    const std::pair<std::string, std::string> headers[] = {
        {R"({"velinora_recording":2})", "recording format 2 is not"},
        {R"({"velinora_recording":1e300})", "recording format (not a number of one) is not"},
        {header.substr(0, header.find("1767225600")) + "1e300" +
             header.substr(header.find("1767225600") + 10),
         "\"start\" must be from"},
        {header.substr(0, header.find("\"3\"")) + "\"99999999999\"" + header.substr(header.find("\"3\"") + 3),
         "value of \"current_exp\" is no int"},
    };
    for (const auto& [line, why] : headers) {
        dir.write("r.jsonl", line + "\n");
        EXPECT_FALSE(desktop::readRecording(dir.file("r.jsonl"), recording, error)) << line;
        EXPECT_NE(error.find(why), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace desktoptest
