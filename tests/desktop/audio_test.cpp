// The SDL2_mixer audio engine on SDL's dummy audio device: ids, states and the finish callback
// of a stopped sound.
#include <cstdint>
#include <fstream>

#include "engine/backend/sdl/SdlAudioEngine.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/services/FileUtils.h"
#include "tests/desktop/DesktopFixture.h"

namespace desktoptest {
namespace {

// A mono 16-bit WAV of `samples` samples of a square wave.
void writeWav(const std::string& path, uint32_t samples) {
    auto u32 = [](std::ofstream& o, uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](std::ofstream& o, uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
    std::ofstream o(path, std::ios::binary);
    o << "RIFF";
    u32(o, 36 + samples * 2);
    o << "WAVEfmt ";
    u32(o, 16), u16(o, 1), u16(o, 1), u32(o, 22050), u32(o, 44100), u16(o, 2), u16(o, 16);
    o << "data";
    u32(o, samples * 2);
    for (uint32_t i = 0; i < samples; ++i) u16(o, (i / 50) % 2 ? 8000 : uint16_t(-8000));
}

TEST(SdlAudioEngine, IdsFollowTheSoundAndAStoppedSoundNeverCallsBack) {
    auto backend = offscreenBackend();
    ASSERT_TRUE(backend->ok()) << backend->error();
    auto* audio = dynamic_cast<vl::SdlAudioEngine*>(&vl::AudioEngine::getInstance());
    if (!audio) GTEST_SKIP() << "SDL2_mixer could not open the dummy audio device here";
    TempDir dir;
    writeWav(dir.file("long.wav"), 22050 * 5);
    vl::FileUtils::getInstance().addSearchPath(dir.path());

    {
        vl::ScopedLogCapture muted;
        EXPECT_EQ(audio->play2d("no_such_sound.mp3"), vl::AudioEngine::kInvalidId);
    }
    int music = audio->play2d("long.wav", /*loop=*/true, 0.5f);  // streams
    int effect = audio->play2d("long.wav", /*loop=*/true);       // the stream is taken: a channel
    int shot = audio->play2d("long.wav");
    ASSERT_GT(music, 0);
    ASSERT_GT(effect, music);
    ASSERT_GT(shot, effect);
    int calls = 0;
    for (int id : {music, effect, shot})
        audio->setFinishCallback(id, [&calls](int, const std::string&) { ++calls; });

    audio->pause(effect);
    EXPECT_EQ(audio->getState(effect), vl::AudioState::Paused);
    audio->resume(effect);
    EXPECT_EQ(audio->getState(effect), vl::AudioState::Playing);
    audio->pauseAll();
    EXPECT_EQ(audio->getState(music), vl::AudioState::Paused);
    audio->resumeAll();
    EXPECT_EQ(audio->getState(shot), vl::AudioState::Playing);

    audio->stop(music);
    audio->stopAll();
    for (int id : {music, effect, shot}) EXPECT_EQ(audio->getState(id), vl::AudioState::Invalid) << id;
    vl::MainThreadQueue::getInstance().drain();
    EXPECT_EQ(calls, 0);
    // A new sound after a stop takes a fresh id, never one handed out before.
    EXPECT_GT(audio->play2d("long.wav"), shot);
    vl::FileUtils::getInstance().clearSearchPaths();
}

}  // namespace
}  // namespace desktoptest
