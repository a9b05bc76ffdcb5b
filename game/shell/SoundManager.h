#pragma once
// The one looping background track and the short sound effects, through the engine's audio
// engine. The tap sound can be asked for many times a second, so effects at any volume other than
// the buttons' 0.75 are thinned out: only every second request plays, and no more than 18 play at
// once. Everything is silent while "sound_play_flag" is false.
#include <string>

class SoundManager {
  public:
    static constexpr const char* MainBGM = "bgm_story.mp3";
    static constexpr const char* MainTapSE = "se_maoudamashii_magical01.mp3";
    static constexpr const char* StoryReleaseSE = "se_maoudamashii_magical25.mp3";
    static constexpr const char* ButtonMainMenuSE = "se_btn_sound.mp3";
    static constexpr const char* ButtonBackSE = "se_btn_back.mp3";

    static SoundManager* getInstance();

    void playBGM(const char* file, bool loop);
    void stopBGM();
    void pauseBGM();
    void resumeBGM();
    // The audio id of the started effect, or 0 when nothing was started.
    int playSE(const char* file, float volume);
    // A throttled effect has ended: it frees its place.
    void finishCallBack(int audioId, std::string file);

    int getBgmId() const { return bgmId; }
    int getSeCount() const { return seCount; }
    // Back to the state of a fresh process (tests and tools).
    void reset();

  private:
    SoundManager() = default;
    static constexpr float kUnthrottledVolume = 0.75f;
    static constexpr int kThrottleLimit = 35;

    int bgmId = -1;
    int seCount = 0;
};
