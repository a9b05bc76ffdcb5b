/*
 * Checks sound effect throttling, the sound-off setting and the life of the background track, by
 * comparing what SoundManager returns with what the fixture's audio backend holds. Quiet effects
 * pass through a request counter that decides which of them start, while louder ones bypass it.
 */
#include <vector>

#include "game/shell/SoundManager.h"
#include "game/shell/UserData.h"
#include "tests/support/GameFixture.h"

namespace {

class SoundTest : public vltest::GameFixture {
  protected:
    SoundManager* sound() { return SoundManager::getInstance(); }
    // 0.35 is a volume that the throttle applies to; the tests use 0.75 for effects that must pass
    // it.
    int tap() { return sound()->playSE(SoundManager::MainTapSE, 0.35f); }
};

TEST_F(SoundTest, QuickTapsPlayEverySecondRequest) {
    std::vector<bool> played;
    for (int i = 0; i < 4; ++i) played.push_back(tap() > 0);
    EXPECT_EQ(played, (std::vector<bool>{false, true, false, true}));
    ASSERT_EQ(audio_->activeIds().size(), 2u);
    EXPECT_FLOAT_EQ(audio_->getVolume(audio_->activeIds()[0]), 0.35f);
    EXPECT_FALSE(audio_->isLooping(audio_->activeIds()[0]));
}

// Every second tap starts a sound, so 36 taps give 18 sounds and a count of 36, where further taps
// are refused without being counted.
TEST_F(SoundTest, AtMostEighteenOverlapUntilOneEnds) {
    for (int i = 0; i < 36; ++i) tap();
    EXPECT_EQ(audio_->activeIds().size(), 18u);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(tap(), 0);
    EXPECT_EQ(sound()->getSeCount(), 36);

    ASSERT_TRUE(audio_->finish(audio_->activeIds().front()));
    // A finished sound gives back the two requests it took, 36 to 34. The next tap makes 35 and
    // stays silent, the one after makes 36 and plays.
    EXPECT_EQ(sound()->getSeCount(), 34);
    EXPECT_EQ(tap(), 0);
    EXPECT_GT(tap(), 0);
    EXPECT_EQ(audio_->activeIds().size(), 18u);
}

TEST_F(SoundTest, ButtonVolumeIsNeverThrottled) {
    for (int i = 0; i < 36; ++i) tap();
    for (int i = 0; i < 50; ++i) EXPECT_GT(sound()->playSE(SoundManager::ButtonBackSE, 0.75f), 0);
    EXPECT_EQ(sound()->getSeCount(), 36);
    int id = audio_->activeIds().back();
    EXPECT_EQ(audio_->getFile(id), SoundManager::ButtonBackSE);
    EXPECT_FLOAT_EQ(audio_->getVolume(id), 0.75f);
}

// If failed starts kept their requests, the count would reach 36 during the loop and the last tap
// would be refused.
TEST_F(SoundTest, FailedStartsDoNotCloseTheThrottle) {
    audio_->setPlayFails(true);
    for (int i = 0; i < 100; ++i) tap();
    audio_->setPlayFails(false);
    tap();
    EXPECT_GT(tap(), 0);
}

TEST_F(SoundTest, SoundOffSilencesEverything) {
    UserData::getInstance()->setSoundPlayFlag(false);
    sound()->playBGM(SoundManager::MainBGM, true);
    EXPECT_EQ(sound()->playSE(SoundManager::StoryReleaseSE, 0.75f), 0);
    EXPECT_EQ(tap(), 0);
    // A second tap is needed because the first of a pair returns 0 even with sound on.
    EXPECT_EQ(tap(), 0);
    EXPECT_TRUE(audio_->calls().empty());
    EXPECT_EQ(vl::AudioEngine::getMusicVolume(), 0.0f) << "movies go silent with the music";
}

TEST_F(SoundTest, BackgroundTrackStopsPausesAndRestarts) {
    sound()->resumeBGM();
    sound()->pauseBGM();
    EXPECT_TRUE(audio_->calls().empty());  // nothing started yet

    sound()->playBGM(SoundManager::MainBGM, true);
    int first = sound()->getBgmId();
    EXPECT_TRUE(audio_->isLooping(first));
    EXPECT_FLOAT_EQ(audio_->getVolume(first), 0.7f);
    EXPECT_FLOAT_EQ(vl::AudioEngine::getMusicVolume(), 0.7f) << "movies play at the music's volume";
    sound()->pauseBGM();
    EXPECT_EQ(audio_->getState(first), vl::AudioState::Paused);
    sound()->resumeBGM();
    EXPECT_EQ(audio_->getState(first), vl::AudioState::Playing);

    sound()->playBGM(SoundManager::MainBGM, true);  // restarts from the beginning
    EXPECT_EQ(audio_->getState(first), vl::AudioState::Invalid);
    EXPECT_NE(sound()->getBgmId(), first);
    sound()->stopBGM();
    // The id is still readable after the stop, but it no longer refers to a live sound.
    EXPECT_EQ(audio_->getState(sound()->getBgmId()), vl::AudioState::Invalid);
}

}  // namespace
