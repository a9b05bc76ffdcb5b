#pragma once
// An audio backend that plays nothing and records every call, so tests can read what the game
// asked for and end a sound when they choose.
#include <map>
#include <string>
#include <vector>

#include "engine/services/AudioEngine.h"

namespace vl {

struct AudioCall {
    std::string op;                    // the AudioEngine method: "play2d", "stop", "stopAll", "pause", ...
    int id = AudioEngine::kInvalidId;  // the id passed in, or the one play2d returned
    std::string file;                  // play2d and preload
    bool loop = false;                 // play2d
    float volume = 0;                  // play2d and setVolume, as passed in
};

class HeadlessAudioEngine : public AudioEngine {
  public:
    // Installs a fresh headless backend and returns it.
    static HeadlessAudioEngine& install();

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

    const std::vector<AudioCall>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }
    // Ids of the sounds that are playing or paused, in the order they started.
    std::vector<int> activeIds() const;
    // The clamped volume, file and loop flag of an active sound (0, "" and false otherwise).
    float getVolume(int id) const;
    std::string getFile(int id) const;
    bool isLooping(int id) const;

    // Ends an active sound as if it had played to its end: frees the id, then runs its finish
    // callback (the caller is on the main thread). Returns false for an id that is not active.
    bool finish(int id);
    // While set, play2d starts nothing and returns kInvalidId (a missing or broken file).
    void setPlayFails(bool fails) { playFails_ = fails; }

  private:
    struct Voice {
        std::string file;
        bool loop = false;
        float volume = 1;
        AudioState state = AudioState::Playing;
        AudioFinishCallback onFinish;
    };
    Voice* voice(int id);
    const Voice* voice(int id) const;

    std::map<int, Voice> voices_;  // by id, so iteration follows start order
    std::vector<AudioCall> calls_;
    int nextId_ = 1;
    bool playFails_ = false;
};

}  // namespace vl
