/*
 * Plays sounds through the page's VL object and keeps a table of those still alive, keyed by id.
 * Control calls check the table first, so an unknown or finished id does nothing. Entries leave
 * through stop(), stopAll() or ended(); the last is reached from the page by way of the
 * main-thread queue.
 */
#include "engine/backend/web/WebAudioEngine.h"

#include <emscripten.h>

#include <algorithm>

#include "engine/backend/web/WebRenderer.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/services/FileUtils.h"

namespace vl {
namespace {

EM_JS(int, vl_sound_play, (int id, const char* url, int loop, float volume),
      { return VL.play(id, UTF8ToString(url), loop, volume); });
EM_JS(void, vl_sound_stop, (int id), { VL.stopSound(id); });
EM_JS(void, vl_sound_pause, (int id), { VL.pauseSound(id); });
EM_JS(void, vl_sound_resume, (int id), { VL.resumeSound(id); });
EM_JS(void, vl_sound_volume, (int id, float volume), { VL.soundVolume(id, volume); });
// The empty catch keeps a failed preload from surfacing as an unhandled promise rejection.
EM_JS(void, vl_sound_preload, (const char* url), { VL.soundBuffer(UTF8ToString(url)).catch(function(){}); });

float clamped(float volume) {
    return std::clamp(volume, 0.0f, 1.0f);
}

std::string urlFor(const std::string& file) {
    std::string full = FileUtils::getInstance().fullPathForFilename(file);
    return full.empty() ? "" : WebRenderer::urlOf(full);
}

}  // namespace

int WebAudioEngine::play2d(const std::string& file, bool loop, float volume) {
    std::string url = urlFor(file);
    if (url.empty()) return kInvalidId;
    int id = nextId_++;
    // A zero from the page means nothing was started; the id is spent but gets no entry.
    if (!vl_sound_play(id, url.c_str(), loop ? 1 : 0, clamped(volume))) return kInvalidId;
    sounds_[id] = Sound{file, false, {}};
    return id;
}

void WebAudioEngine::stop(int id) {
    // The finish callback goes with the entry, so a stopped sound never reports an end.
    if (sounds_.erase(id)) vl_sound_stop(id);
}

void WebAudioEngine::stopAll() {
    // Calling stop() here would erase entries under the running loop, so the table is cleared
    // afterwards.
    for (const auto& [id, sound] : sounds_) vl_sound_stop(id);
    sounds_.clear();
}

void WebAudioEngine::pause(int id) {
    auto it = sounds_.find(id);
    if (it == sounds_.end() || it->second.paused) return;
    it->second.paused = true;
    vl_sound_pause(id);
}

void WebAudioEngine::resume(int id) {
    auto it = sounds_.find(id);
    if (it == sounds_.end() || !it->second.paused) return;
    it->second.paused = false;
    vl_sound_resume(id);
}

void WebAudioEngine::pauseAll() {
    for (const auto& entry : sounds_) pause(entry.first);
}

void WebAudioEngine::resumeAll() {
    // Nothing records who paused a sound, so one paused earlier by its own pause() call starts
    // again too.
    for (const auto& entry : sounds_) resume(entry.first);
}

void WebAudioEngine::setVolume(int id, float volume) {
    if (sounds_.count(id)) vl_sound_volume(id, clamped(volume));
}

void WebAudioEngine::setFinishCallback(int id, AudioFinishCallback callback) {
    auto it = sounds_.find(id);
    if (it != sounds_.end()) it->second.onFinish = std::move(callback);
}

AudioState WebAudioEngine::getState(int id) const {
    auto it = sounds_.find(id);
    if (it == sounds_.end()) return AudioState::Invalid;
    return it->second.paused ? AudioState::Paused : AudioState::Playing;
}

void WebAudioEngine::preload(const std::string& file) {
    std::string url = urlFor(file);
    if (!url.empty()) vl_sound_preload(url.c_str());
}

void WebAudioEngine::ended(int id) {
    auto it = sounds_.find(id);
    // The sound may have been stopped between the page's report and this queued call.
    if (it == sounds_.end()) return;
    // Removed before the callback, which may therefore start or stop sounds and already sees this
    // id as Invalid.
    Sound sound = std::move(it->second);
    sounds_.erase(it);
    if (sound.onFinish) sound.onFinish(id, sound.file);
}

}  // namespace vl

extern "C" EMSCRIPTEN_KEEPALIVE void vl_web_sound_ended(int id) {
    vl::MainThreadQueue::getInstance().post([id] {
        if (auto* engine = dynamic_cast<vl::WebAudioEngine*>(&vl::AudioEngine::getInstance()))
            engine->ended(id);
    });
}
