#include "game/shell/SoundManager.h"

#include "engine/services/AudioEngine.h"
#include "game/shell/UserData.h"

namespace {
vl::AudioEngine& audio() {
    return vl::AudioEngine::getInstance();
}
constexpr float kBgmVolume = 0.7f;
}  // namespace

SoundManager* SoundManager::getInstance() {
    static SoundManager instance;
    return &instance;
}

void SoundManager::reset() {
    bgmId = -1;
    seCount = 0;
}

void SoundManager::playBGM(const char* file, bool loop) {
    const bool soundOn = UserData::getInstance()->getSoundPlayFlag();
    // Movies play their sound at the music's volume, silent when the player turned sound off.
    vl::AudioEngine::setMusicVolume(soundOn ? kBgmVolume : 0.0f);
    if (!soundOn) return;
    if (bgmId != -1) audio().stop(bgmId);
    bgmId = audio().play2d(file, loop, kBgmVolume);
}

void SoundManager::stopBGM() {
    if (bgmId != -1) audio().stop(bgmId);
}

void SoundManager::pauseBGM() {
    if (bgmId != -1) audio().pause(bgmId);
}

void SoundManager::resumeBGM() {
    if (bgmId != -1) audio().resume(bgmId);
}

int SoundManager::playSE(const char* file, float volume) {
    if (!UserData::getInstance()->getSoundPlayFlag()) return 0;
    if (volume == kUnthrottledVolume) {
        int id = audio().play2d(file, false, 1.0f);
        audio().setVolume(id, volume);
        return id;
    }
    if (seCount > kThrottleLimit) return 0;
    ++seCount;
    if (seCount % 2 == 1) return 0;
    int id = audio().play2d(file, false, 1.0f);
    if (id == vl::AudioEngine::kInvalidId) {
        // A sound that never started never ends either; free its place now or the throttle
        // would close for good after enough failed starts.
        seCount -= 2;
        return id;
    }
    audio().setVolume(id, volume);
    audio().setFinishCallback(
        id, [this](int endedId, const std::string& endedFile) { finishCallBack(endedId, endedFile); });
    return id;
}

void SoundManager::finishCallBack(int, std::string) {
    seCount -= 2;
}
