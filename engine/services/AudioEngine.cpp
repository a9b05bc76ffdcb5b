#include "engine/services/AudioEngine.h"

#include "engine/services/HeadlessAudioEngine.h"

namespace vl {
namespace {
std::unique_ptr<AudioEngine>& installed() {
    static std::unique_ptr<AudioEngine> backend = std::make_unique<HeadlessAudioEngine>();
    return backend;
}
}  // namespace

AudioEngine& AudioEngine::getInstance() {
    return *installed();
}

void AudioEngine::setBackend(std::unique_ptr<AudioEngine> backend) {
    installed() = backend ? std::move(backend) : std::make_unique<HeadlessAudioEngine>();
}

}  // namespace vl
