#pragma once
// The audio engine over SDL2_mixer. Looping sounds and long files stream as music (one stream at a
// time: the music slot); everything else is decoded once into memory and played on a mixer channel.
// SDL2_mixer reports the end of a sound on its audio thread; that report is handed to the main
// thread, where the finish callback runs in the next frame. A sound stopped before that report is
// delivered gets no callback.
#include <SDL_mixer.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/services/AudioEngine.h"

namespace vl {

class SdlAudioEngine : public AudioEngine {
  public:
    // Files above this size stream even when they do not loop, to keep long music out of memory.
    static constexpr long kStreamAboveBytes = 512 * 1024;

    // Needs Mix_OpenAudio to have succeeded.
    SdlAudioEngine();
    ~SdlAudioEngine() override;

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

    // Plays sound already decoded into the mixer's output format (a movie's sound track) on a
    // channel, once. The id works with every call above; the samples are kept until the sound ends.
    int playSamples(std::shared_ptr<const std::vector<Uint8>> samples, float volume);
    // The volume last set for a sound; -1 for an id that is not valid.
    float getVolume(int id) const;

  private:
    static constexpr int kMusicChannel = -1;
    struct Voice {
        std::string file;
        int channel = kMusicChannel;  // the mixer channel, or kMusicChannel for the stream
        AudioState state = AudioState::Playing;
        float volume = 1.0f;
        AudioFinishCallback onFinish;
        // Decoded samples played through a chunk that only points at them (playSamples).
        std::shared_ptr<const std::vector<Uint8>> samples;
        std::shared_ptr<Mix_Chunk> samplesChunk;
    };
    // What the audio thread may read: which id each channel (and the stream) plays now.
    struct Shared {
        std::mutex mutex;
        std::vector<int> channelIds;
        int musicId = 0;
    };

    static void onChannelFinished(int channel);
    static void onMusicFinished();
    void finished(int id);
    Mix_Chunk* chunk(const std::string& path);
    bool shouldStream(const std::string& path, bool loop) const;
    int freeChannel();
    int playChunk(const std::string& path, bool loop, int id);
    int startOnChannel(Mix_Chunk* sound, bool loop, int id);
    bool playMusic(const std::string& path, bool loop, int id);
    void forget(int id);
    void applyVolume(Voice& voice, float volume);

    std::map<int, Voice> voices_;
    std::map<std::string, Mix_Chunk*> chunks_;
    Mix_Music* music_ = nullptr;
    int nextId_ = 1;
    std::shared_ptr<Shared> shared_;
};

}  // namespace vl
