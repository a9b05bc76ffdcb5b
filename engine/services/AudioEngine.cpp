/*
 * Holds the one installed sound engine and the maker of its fallback. When the maker is missing or
 * returns null, makeDefault supplies the silent engine, so the slot is never left empty. The music
 * volume lives outside the engine and so survives a change of backend.
 */
#include "engine/services/AudioEngine.h"

#include <algorithm>

namespace vl {
namespace {

// What plays when the program named no default: nothing can start, so no id is ever valid.
class NoSound : public AudioEngine {
  public:
    int play2d(const std::string&, bool, float) override { return kInvalidId; }
    void stop(int) override {}
    void stopAll() override {}
    void pause(int) override {}
    void resume(int) override {}
    void pauseAll() override {}
    void resumeAll() override {}
    void setVolume(int, float) override {}
    void setFinishCallback(int, AudioFinishCallback) override {}
    AudioState getState(int) const override { return AudioState::Invalid; }
    void preload(const std::string&) override {}
};

AudioEngine::Maker& defaultMaker() {
    static AudioEngine::Maker make;
    return make;
}

std::unique_ptr<AudioEngine> makeDefault() {
    std::unique_ptr<AudioEngine> made = defaultMaker() ? defaultMaker()() : nullptr;
    return made ? std::move(made) : std::make_unique<NoSound>();
}

std::unique_ptr<AudioEngine>& installed() {
    static std::unique_ptr<AudioEngine> backend = makeDefault();
    return backend;
}
float& musicVolume() {
    static float volume = 1.0f;
    return volume;
}
}  // namespace

AudioEngine& AudioEngine::getInstance() {
    return *installed();
}

void AudioEngine::setBackend(std::unique_ptr<AudioEngine> backend) {
    // The new engine exists before the assignment destroys the old one, so for a moment both are
    // alive.
    installed() = backend ? std::move(backend) : makeDefault();
}

void AudioEngine::setDefault(Maker make) {
    // The maker has to be stored first, because makeDefault reads it.
    defaultMaker() = std::move(make);
    installed() = makeDefault();
}

void AudioEngine::setMusicVolume(float volume) {
    musicVolume() = std::clamp(volume, 0.0f, 1.0f);
}

float AudioEngine::getMusicVolume() {
    return musicVolume();
}

}  // namespace vl
