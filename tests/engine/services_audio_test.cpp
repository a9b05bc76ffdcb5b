// The headless audio backend: what the game relies on when it pauses, resumes, changes volume and
// waits for a sound to end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/services/HeadlessAudioEngine.h"

namespace {

using vl::AudioEngine;
using vl::AudioState;

// Each test drives a freshly installed headless engine directly through audio_, and a sound's end
// is an explicit call to finish(), stop() or stopAll(), so nothing waits on real playback. The
// fixture tests follow ids through play, pause and end. The last test works on the static
// AudioEngine instead, because it swaps the program's default factory, and so it has to put that
// default back itself.
class AudioTest : public ::testing::Test {
  protected:
    void TearDown() override { AudioEngine::setBackend(nullptr); }
    vl::HeadlessAudioEngine& audio_ = vl::HeadlessAudioEngine::install();
};

TEST_F(AudioTest, FinishCallbackRunsOnceAfterTheIdIsFreedAndNeverForAStoppedSound) {
    struct Ended {
        int id;
        std::string file;
        AudioState stateInside;
    };
    std::vector<Ended> ended;
    int replayed = AudioEngine::kInvalidId;
    // Captures the test's locals by reference, so it may run only while this body does. The state
    // is read inside the callback because afterwards it could not show that the id was already
    // freed.
    auto record = [&](int id, const std::string& file) {
        ended.push_back({id, file, audio_.getState(id)});
        // A sound started from its own finish callback gets a new id (a jingle chained to a jingle).
        if (file == "se/tap.ogg") replayed = audio_.play2d(file);
    };
    const int tap = audio_.play2d("se/tap.ogg", false, 0.5f);
    const int stopped = audio_.play2d("se/button.ogg");
    const int all = audio_.play2d("bgm/main.ogg", true);
    for (int id : {tap, stopped, all}) audio_.setFinishCallback(id, record);

    audio_.stop(stopped);
    EXPECT_FALSE(audio_.finish(stopped)) << "a stopped sound is gone";
    // The callback runs inside this call, so the replay is already playing when stopAll() comes.
    // The replay gets no callback of its own, which ends the chain after one link.
    ASSERT_TRUE(audio_.finish(tap));
    EXPECT_FALSE(audio_.finish(tap)) << "an id ends once";
    audio_.stopAll();

    ASSERT_EQ(ended.size(), 1u) << "stop and stopAll do not call back";
    EXPECT_EQ(ended[0].id, tap);
    EXPECT_EQ(ended[0].file, "se/tap.ogg");
    EXPECT_EQ(ended[0].stateInside, AudioState::Invalid);
    EXPECT_NE(replayed, AudioEngine::kInvalidId);
    EXPECT_GT(replayed, all) << "ids are never reused";
    EXPECT_EQ(audio_.getState(replayed), AudioState::Invalid) << "stopAll stopped the replay too";
}

TEST_F(AudioTest, PauseResumeAndVolumeActOnLiveIdsOnly) {
    const int bgm = audio_.play2d("bgm/main.ogg", true, 1.7f);
    const int se = audio_.play2d("se/tap.ogg", false, -0.2f);
    EXPECT_FLOAT_EQ(audio_.getVolume(bgm), 1.0f) << "volumes are clamped to [0, 1]";
    EXPECT_FLOAT_EQ(audio_.getVolume(se), 0.0f);

    audio_.pause(bgm);
    EXPECT_EQ(audio_.getState(bgm), AudioState::Paused);
    EXPECT_EQ(audio_.getState(se), AudioState::Playing);
    audio_.setVolume(bgm, 0.35f);
    EXPECT_FLOAT_EQ(audio_.getVolume(bgm), 0.35f) << "a paused sound keeps its new volume";
    audio_.pauseAll();
    // Also resumes bgm, which was paused on its own before pauseAll(): no separate pause is
    // remembered.
    audio_.resumeAll();
    EXPECT_EQ(audio_.getState(bgm), AudioState::Playing);
    EXPECT_EQ(audio_.getState(se), AudioState::Playing);

    // A stale id (the sound ended) must not come back to life or change anything.
    ASSERT_TRUE(audio_.finish(se));
    audio_.resume(se);
    audio_.setVolume(se, 0.9f);
    EXPECT_EQ(audio_.getState(se), AudioState::Invalid);
    // Comparing the whole list would also expose an entry recreated by the two calls on the ended
    // id.
    EXPECT_EQ(audio_.activeIds(), std::vector<int>{bgm});
    EXPECT_TRUE(audio_.isLooping(bgm));
    EXPECT_EQ(audio_.getState(AudioEngine::kInvalidId), AudioState::Invalid);
}

TEST(AudioDefault, SetBackendNullGoesBackToTheProgramsDefaultAndWithoutOneNoSoundStarts) {
    AudioEngine::setDefault(nullptr);
    EXPECT_EQ(AudioEngine::getInstance().play2d("se/tap.ogg"), AudioEngine::kInvalidId);
    int made = 0;
    // The factory runs at once here, making 1, and again in setBackend(nullptr), making 2.
    AudioEngine::setDefault([&made] {
        ++made;
        return std::make_unique<vl::HeadlessAudioEngine>();
    });
    AudioEngine::setBackend(nullptr);
    EXPECT_EQ(made, 2) << "installed when named, again for setBackend(nullptr)";
    EXPECT_NE(AudioEngine::getInstance().play2d("se/tap.ogg"), AudioEngine::kInvalidId);
    // The factory refers to the local counter, so it must not stay the default after this test
    // returns.
    vl::HeadlessBackend::installDefaults();  // as the test program started
}

}  // namespace
