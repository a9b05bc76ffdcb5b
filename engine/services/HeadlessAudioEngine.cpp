/*
 * Simulates an audio backend by bookkeeping alone: voices_ holds the active sounds and calls_ the
 * log. play2d adds a voice, the calls on it change its fields, and stop, stopAll or finish removes
 * it. The playback and control calls are logged even when the id is unknown; the queries and
 * finish are not.
 */
#include "engine/services/HeadlessAudioEngine.h"

#include <algorithm>

namespace vl {
namespace {
float clampVolume(float volume) {
    return std::clamp(volume, 0.0f, 1.0f);
}
}  // namespace

HeadlessAudioEngine& HeadlessAudioEngine::install() {
    auto backend = std::make_unique<HeadlessAudioEngine>();
    // Taken before ownership moves away; it holds until the backend is next replaced.
    HeadlessAudioEngine& ref = *backend;
    AudioEngine::setBackend(std::move(backend));
    return ref;
}

// Returns nullptr for an id that is not active, which is how calls with a dead id come to nothing.
// The pointer holds until that voice is erased, even if others are added.
HeadlessAudioEngine::Voice* HeadlessAudioEngine::voice(int id) {
    auto it = voices_.find(id);
    return it == voices_.end() ? nullptr : &it->second;
}

const HeadlessAudioEngine::Voice* HeadlessAudioEngine::voice(int id) const {
    auto it = voices_.find(id);
    return it == voices_.end() ? nullptr : &it->second;
}

int HeadlessAudioEngine::play2d(const std::string& file, bool loop, float volume) {
    int id = kInvalidId;
    // A failed play uses up no id, so the next successful one continues the sequence without a
    // gap.
    if (!playFails_ && !file.empty()) {
        id = nextId_++;
        voices_[id] = Voice{file, loop, clampVolume(volume), AudioState::Playing, nullptr};
    }
    // Logged last, once the id is known. A volume of 1.5 is logged as 1.5, while getVolume gives
    // 1.
    calls_.push_back({"play2d", id, file, loop, volume});
    return id;
}

void HeadlessAudioEngine::stop(int id) {
    calls_.push_back({"stop", id, "", false, 0});
    // The finish callback goes with the voice, without running.
    voices_.erase(id);
}

void HeadlessAudioEngine::stopAll() {
    calls_.push_back({"stopAll", kInvalidId, "", false, 0});
    voices_.clear();
}

void HeadlessAudioEngine::pause(int id) {
    calls_.push_back({"pause", id, "", false, 0});
    if (Voice* v = voice(id)) v->state = AudioState::Paused;
}

void HeadlessAudioEngine::resume(int id) {
    calls_.push_back({"resume", id, "", false, 0});
    if (Voice* v = voice(id)) v->state = AudioState::Playing;
}

void HeadlessAudioEngine::pauseAll() {
    calls_.push_back({"pauseAll", kInvalidId, "", false, 0});
    for (auto& [id, v] : voices_) v.state = AudioState::Paused;
}

void HeadlessAudioEngine::resumeAll() {
    calls_.push_back({"resumeAll", kInvalidId, "", false, 0});
    // This also resumes sounds that were paused one by one.
    for (auto& [id, v] : voices_) v.state = AudioState::Playing;
}

void HeadlessAudioEngine::setVolume(int id, float volume) {
    calls_.push_back({"setVolume", id, "", false, volume});
    if (Voice* v = voice(id)) v->volume = clampVolume(volume);
}

void HeadlessAudioEngine::setFinishCallback(int id, AudioFinishCallback callback) {
    calls_.push_back({"setFinishCallback", id, "", false, 0});
    if (Voice* v = voice(id)) v->onFinish = std::move(callback);
}

AudioState HeadlessAudioEngine::getState(int id) const {
    const Voice* v = voice(id);
    return v ? v->state : AudioState::Invalid;
}

void HeadlessAudioEngine::preload(const std::string& file) {
    calls_.push_back({"preload", kInvalidId, file, false, 0});
}

std::vector<int> HeadlessAudioEngine::activeIds() const {
    std::vector<int> ids;
    for (const auto& [id, v] : voices_) ids.push_back(id);
    return ids;
}

float HeadlessAudioEngine::getVolume(int id) const {
    const Voice* v = voice(id);
    return v ? v->volume : 0;
}

std::string HeadlessAudioEngine::getFile(int id) const {
    const Voice* v = voice(id);
    return v ? v->file : "";
}

bool HeadlessAudioEngine::isLooping(int id) const {
    const Voice* v = voice(id);
    return v && v->loop;
}

bool HeadlessAudioEngine::finish(int id) {
    auto it = voices_.find(id);
    if (it == voices_.end()) return false;
    // Moved out and erased before the callback runs, so the callback finds the id Invalid and may
    // start or stop sounds without destroying the function that is running.
    Voice ended = std::move(it->second);
    voices_.erase(it);
    if (ended.onFinish) ended.onFinish(id, ended.file);
    return true;
}

}  // namespace vl
