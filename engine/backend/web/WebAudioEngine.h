#pragma once
// Sound through the browser's Web Audio: music and effects at their volumes, each file fetched and
// decoded once. A sound that cannot be fetched or decoded ends at once (its finish callback runs in a
// later frame). The page starts the audio on the player's first touch, as browsers require.
#include <map>
#include <string>

#include "engine/services/AudioEngine.h"

namespace vl {

class WebAudioEngine : public AudioEngine {
  public:
    int play2d(const std::string& file, bool loop = false, float volume = 1.0f) override;
    void stop(int id) override;
    void stopAll() override;
    void pause(int id) override;
    void resume(int id) override;
    void pauseAll() override;
    void resumeAll() override;
    void setVolume(int id, float volume) override;
    void setFinishCallback(int id, AudioFinishCallback callback) override;
    AudioState getState(int id) const override;
    void preload(const std::string& file) override;

    // From the page: the sound ended by itself.
    void ended(int id);

  private:
    struct Sound {
        std::string file;
        bool paused = false;
        AudioFinishCallback onFinish;
    };
    std::map<int, Sound> sounds_;
    int nextId_ = 1;
};

}  // namespace vl
