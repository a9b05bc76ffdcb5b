/*
 * Holds the installed backend and the music volume in function-local statics, each built on first
 * use. The volume is only remembered here for others to read; it is not passed on to the backend.
 */
#include "engine/services/AudioEngine.h"

#include <algorithm>

#include "engine/services/HeadlessAudioEngine.h"

namespace vl {
namespace {
std::unique_ptr<AudioEngine>& installed() {
    static std::unique_ptr<AudioEngine> backend = std::make_unique<HeadlessAudioEngine>();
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
    // The old backend is destroyed by this assignment.
    installed() = backend ? std::move(backend) : std::make_unique<HeadlessAudioEngine>();
}

void AudioEngine::setMusicVolume(float volume) {
    musicVolume() = std::clamp(volume, 0.0f, 1.0f);
}

float AudioEngine::getMusicVolume() {
    return musicVolume();
}

}  // namespace vl
