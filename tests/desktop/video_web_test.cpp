// Movies and web pages float over the scene in their node's rectangle: a movie decoded by FFmpeg
// reports its events and ends, a file that is no movie stops at once, a web view is a framed panel.
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/backend/sdl/SdlAudioEngine.h"
#include "engine/backend/sdl/SdlVideoPlayer.h"
#include "engine/core/Log.h"
#include "engine/ui/VideoPlayer.h"
#include "engine/ui/WebView.h"
#include "tests/desktop/DesktopFixture.h"

namespace desktoptest {
namespace {

using Event = vl::VideoPlayer::EventType;
using vl::Vec2;

// Gives each test an off-screen window of 360 by 640 with an empty running scene. The player
// helper places a movie at the world point (320, 568) and centre() reads the pixel at that same
// point, so the two positions must change together. Player events collect in events_ in the order
// they arrive, and the tests compare that list with the expected sequence.
class OverlayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        backend_ = offscreenBackend(vl::Size(360, 640));
        ASSERT_TRUE(backend_->ok()) << backend_->error();
        scene_ = vl::Scene::create();
        vl::Director::getInstance()->runWithScene(scene_);
        backend_->frame();
    }
    // Drops the backend while the other members still exist. Left to the destructor it would go
    // last, being declared first, after the event list that the listeners write to and the folder
    // that holds the movies.
    void TearDown() override { backend_.reset(); }

    vl::VideoPlayer* player(const std::string& file) {
        auto* p = vl::VideoPlayer::create();
        p->setContentSize(vl::Size(320, 240));
        p->setPosition(Vec2(320, 568));
        p->setFileName(file);
        // The listener is attached before the player is handed out, so the first event after
        // play() is caught as well.
        p->addEventListener([this](vl::Ref*, Event type) { events_.push_back(type); });
        scene_->addChild(p);
        return p;
    }
    // The captured surface belongs to the caller, so the colour is copied out before the surface
    // is freed.
    vl::Color4B centre() {
        SDL_Surface* frame = backend_->captureFrame();
        vl::Color4B c = pixelAt(frame, worldToFrame(Vec2(320, 568)));
        SDL_FreeSurface(frame);
        return c;
    }

    std::unique_ptr<vl::SdlBackend> backend_;
    vl::Scene* scene_ = nullptr;
    std::vector<Event> events_;
    TempDir dir_;
};

TEST_F(OverlayTest, AMoviePlaysInItsRectangleAndCompletes) {
    std::string movie = dir_.file("red.mp4");
    // Half a second of plain red at 30 pictures a second, so 15 pictures in all.
    std::string make = "ffmpeg -v error -f lavfi -i color=c=red:s=64x48:r=30:d=0.5 -c:v mpeg4 -y " + movie;
    if (std::system(make.c_str()) != 0) GTEST_SKIP() << "no ffmpeg to make the test movie";
    vl::VideoPlayer* p = player(movie);
    p->play();
    backend_->frame();
    EXPECT_EQ(events_, std::vector<Event>{Event::PLAYING});
    vl::Color4B c = centre();
    // The limits are loose because the lossy encoding and the colour conversion do not give back
    // an exact 255, 0, 0.
    EXPECT_GT(c.r, 200);
    EXPECT_LT(c.g, 60);
    for (int i = 0; i < 15; ++i) backend_->frame();  // a quarter of a second: still playing
    EXPECT_EQ(events_, std::vector<Event>{Event::PLAYING});
    // Frames count as sixtieths of a second: 1 + 15 is about 0.27 s, inside the movie, and 45 more
    // make 61, about 1.02 s and well past its end. The exact list also shows that the end is
    // reported once.
    for (int i = 0; i < 45; ++i) backend_->frame();  // one second: the half-second movie is over
    EXPECT_EQ(events_, (std::vector<Event>{Event::PLAYING, Event::COMPLETED}));
}

// Red, green, then blue, a fifth of a second each, in H.264 with reordered pictures as the
// story movies are.
std::string threeColourMovie(TempDir& dir) {
    std::string movie = dir.file("rgb.mp4");
    std::string make =
        "ffmpeg -v error -f lavfi -i color=c=red:s=64x48:r=30:d=0.2 -f lavfi -i "
        "color=c=lime:s=64x48:r=30:d=0.2 "
        "-f lavfi -i color=c=blue:s=64x48:r=30:d=0.2 -filter_complex [0][1][2]concat=n=3:v=1 -c:v libx264 "
        "-bf 2 -pix_fmt yuv420p -y " +
        movie;
    return std::system(make.c_str()) == 0 ? movie : std::string();
}

enum class Shade { Red, Green, Blue, Other };
Shade shadeOf(vl::Color4B c) {
    if (c.r > 200 && c.g < 60 && c.b < 60) return Shade::Red;
    if (c.g > 200 && c.r < 60 && c.b < 60) return Shade::Green;
    if (c.b > 200 && c.r < 60 && c.g < 60) return Shade::Blue;
    return Shade::Other;
}

// Each frame shows the picture due at the game's clock, however far the decoder has got: through
// a restart, a new drawn size, a pause and a replay started by the end (never a blank frame).
TEST_F(OverlayTest, EachFrameShowsThePictureDueAtTheClockThroughRestartResizePauseAndReplay) {
    std::string movie = threeColourMovie(dir_);
    if (movie.empty()) GTEST_SKIP() << "no ffmpeg with libx264 to make the test movie";
    vl::VideoPlayer* p = player(movie);
    auto steps = [this](int frames) {
        for (int i = 0; i < frames; ++i) backend_->frame();
    };
    p->play();
    steps(1);
    EXPECT_EQ(shadeOf(centre()), Shade::Red);
    steps(14);  // 0.25 s
    EXPECT_EQ(shadeOf(centre()), Shade::Green);
    p->seekTo(0);
    steps(1);
    EXPECT_EQ(shadeOf(centre()), Shade::Red) << "the restart shows the first picture at once";
    steps(11);  // 0.2 s after the restart
    p->setContentSize(vl::Size(160, 120));
    steps(1);
    EXPECT_EQ(shadeOf(centre()), Shade::Green) << "the picture due, at the new size";
    steps(12);  // 0.42 s
    EXPECT_EQ(shadeOf(centre()), Shade::Blue);
    p->pause();
    steps(60);
    EXPECT_EQ(shadeOf(centre()), Shade::Blue);
    EXPECT_EQ(events_.back(), Event::PAUSED);

    bool replayed = false;
    p->addEventListener([&](vl::Ref*, Event type) {
        events_.push_back(type);
        if (type != Event::COMPLETED || replayed) return;
        replayed = true;
        p->play();
    });
    p->resume();
    while (!replayed && events_.size() < 20) steps(1);
    ASSERT_TRUE(replayed);
    EXPECT_NE(shadeOf(centre()), Shade::Other) << "a blank frame between the end and the replay";
    steps(1);
    EXPECT_EQ(shadeOf(centre()), Shade::Red);
    EXPECT_EQ(events_.back(), Event::PLAYING);
}

// Stopped or destroyed before its first frame, a movie ends cleanly: one STOPPED, no PLAYING.
TEST_F(OverlayTest, AMovieStoppedOrRemovedBeforeItsFirstFrameEndsCleanly) {
    std::string movie = threeColourMovie(dir_);
    if (movie.empty()) GTEST_SKIP() << "no ffmpeg with libx264 to make the test movie";
    vl::VideoPlayer* p = player(movie);
    p->play();
    p->stop();
    backend_->frame();
    EXPECT_EQ(events_, std::vector<Event>{Event::STOPPED});
    p->play();
    p->removeFromParent();
    backend_->frame();
    EXPECT_EQ(events_, std::vector<Event>{Event::STOPPED});
}

// Hands the event straight to the backend instead of queueing it, so its effect can be checked
// before another frame runs.
void windowEvent(vl::SdlBackend& backend, Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    backend.handleEvent(e);
}

TEST_F(OverlayTest, AMoviesSoundPlaysAtTheMusicVolumeAndHoldsStillAndStopsWithThePicture) {
    // The cast gives null when the running audio engine is not the SDL one, and the test is then
    // skipped, as there is no track state to ask for.
    auto* audio = dynamic_cast<vl::SdlAudioEngine*>(&vl::AudioEngine::getInstance());
    if (!audio) GTEST_SKIP() << "SDL2_mixer could not open the dummy audio device here";
    std::string movie = dir_.file("tone.mp4");
    std::string make =
        "ffmpeg -v error -f lavfi -i color=c=blue:s=64x48:r=30:d=1 -f lavfi -i "
        "sine=frequency=440:duration=1 -c:v mpeg4 -c:a aac -shortest -y " +
        movie;
    if (std::system(make.c_str()) != 0) GTEST_SKIP() << "no ffmpeg to make the test movie";
    vl::AudioEngine::setMusicVolume(0.7f);
    vl::VideoPlayer* p = player(movie);
    auto* impl = dynamic_cast<vl::SdlVideoPlayer*>(p->getImpl());
    ASSERT_NE(impl, nullptr);
    // Asks the player for its sound id on every call, so the answer always concerns the current
    // track.
    auto soundState = [&] { return audio->getState(impl->soundId()); };

    p->play();
    backend_->frame();
    EXPECT_EQ(soundState(), vl::AudioState::Playing);
    EXPECT_FLOAT_EQ(audio->getVolume(impl->soundId()), 0.7f);
    EXPECT_NEAR(impl->soundSeconds(), 1.0, 0.05) << "the whole track, as long as the picture";
    p->pause();
    EXPECT_EQ(soundState(), vl::AudioState::Paused);
    p->resume();
    EXPECT_EQ(soundState(), vl::AudioState::Playing);

    // Minimised a fifth of a second in: picture and sound hold still however long the app is away.
    for (int i = 0; i < 12; ++i) backend_->frame();
    windowEvent(*backend_, SDL_WINDOWEVENT_MINIMIZED);
    EXPECT_EQ(soundState(), vl::AudioState::Paused);
    // 120 frames are two seconds, twice the length of the movie. Had its clock run on while
    // minimised, it would be over long before the window comes back.
    for (int i = 0; i < 120; ++i) backend_->frame();
    windowEvent(*backend_, SDL_WINDOWEVENT_RESTORED);
    EXPECT_EQ(soundState(), vl::AudioState::Playing);
    // Only frames outside the minimised stretch count: 1 + 12 + 30 = 43 frames, about 0.72 s of a
    // one-second movie, so it must still be playing. The next 40 bring it to 83, about 1.38 s, and
    // it must have completed.
    for (int i = 0; i < 30; ++i) backend_->frame();
    EXPECT_EQ(events_.back(), Event::PLAYING) << "the movie went on while the app was away";
    for (int i = 0; i < 40; ++i) backend_->frame();
    EXPECT_EQ(events_.back(), Event::COMPLETED);
    EXPECT_EQ(impl->soundId(), vl::AudioEngine::kInvalidId);

    // A stop takes the sound with it; with the player's sound off the track is silent.
    vl::AudioEngine::setMusicVolume(0);
    p->play();
    backend_->frame();
    // The id is kept aside because the track has to be looked up after stop(), when the player
    // need no longer hold it.
    int second = impl->soundId();
    EXPECT_EQ(audio->getVolume(second), 0.0f);
    p->stop();
    EXPECT_EQ(audio->getState(second), vl::AudioState::Invalid);
    // The music volume is shared by the whole process, so it is put back to full for later tests.
    vl::AudioEngine::setMusicVolume(1);
}

TEST_F(OverlayTest, AFileThatIsNoMovieStopsSoTheStoryGoesOn) {
    dir_.write("broken.mp4", "this is not a movie");
    // Captures the log for the length of the test, so that the message about the file can be
    // checked below.
    vl::ScopedLogCapture muted;
    player(dir_.file("broken.mp4"))->play();
    backend_->frame();
    // STOPPED must come alone, without a PLAYING before it, so a listener waiting for the end of
    // the movie gets its signal within one frame.
    EXPECT_EQ(events_, std::vector<Event>{Event::STOPPED});
    EXPECT_NE(muted.text().find("broken.mp4"), std::string::npos);
}

TEST_F(OverlayTest, AWebViewIsAFramedPanelThatFinishesLoadingAndHidesWithItsNode) {
    auto* web = vl::WebView::create();
    web->setContentSize(vl::Size(400, 300));
    web->setAnchorPoint(Vec2(0.5f, 0.5f));
    web->setPosition(Vec2(320, 568));
    std::vector<std::string> finished;
    web->setOnDidFinishLoading(
        [&finished](vl::WebView*, const std::string& url) { finished.push_back(url); });
    scene_->addChild(web);
    web->loadURL("http://127.0.0.1:1/velinora/other/staffloal.html");
    backend_->frame();
    EXPECT_EQ(finished, std::vector<std::string>{"http://127.0.0.1:1/velinora/other/staffloal.html"});
    vl::Color4B shown = centre();
    EXPECT_GT(shown.r, 230);
    web->setVisible(false);
    backend_->frame();
    EXPECT_LT(centre().r, 20);
    // A run with panels pays nothing for real pages: GTK and WebKit were never loaded (the sanitizer
    // builds load them at start, for LeakSanitizer's sake).
    std::ifstream maps("/proc/self/maps");
    const std::string loaded((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
    std::vector<const char*> unused = {"libvelinora_webpages"};
#ifndef VELINORA_WEBKIT_AT_START
    unused.insert(unused.end(), {"libgtk-3", "libwebkit2gtk"});
#endif
    for (const char* library : unused) EXPECT_EQ(loaded.find(library), std::string::npos) << library;
}

}  // namespace
}  // namespace desktoptest
