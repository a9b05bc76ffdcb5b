/*
 * Plays sounds through SDL2_mixer and tracks them by id. play2d resolves a file name, picks the
 * music stream or a mixer channel, and records a Voice once the sound has started. The voices and
 * decoded chunks belong to the main thread; the id tables in Shared are also touched by the
 * mixer's callbacks, so they are used under its mutex. When a sound ends, the callback takes its
 * id out of the table and posts it to the main thread, where finished() drops the voice and runs
 * its callback. Stopping goes through forget(), which removes voice and id first, so that route
 * then finds nothing.
 */
#include "engine/backend/sdl/SdlAudioEngine.h"

#include <sys/stat.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/services/FileUtils.h"

namespace vl {
namespace {

constexpr int kInitialChannels = 16;
constexpr int kMaxChannels = 64;

// The engine whose callbacks SDL2_mixer calls; its hooks take no user pointer.
SdlAudioEngine* gActive = nullptr;
std::weak_ptr<void> gShared;

int mixVolume(float volume) {
    return int(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}

// A file that cannot be examined counts as 0 bytes, so it is treated as a short one.
long fileSize(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? long(st.st_size) : 0;
}

}  // namespace

SdlAudioEngine::SdlAudioEngine() : shared_(std::make_shared<Shared>()) {
    // The mixer returns how many channels it really has, so the table gets one slot for each. 0
    // marks a slot without a sound, which works because ids start at 1.
    shared_->channelIds.assign(size_t(Mix_AllocateChannels(kInitialChannels)), 0);
    gActive = this;
    gShared = shared_;
    Mix_ChannelFinished(&SdlAudioEngine::onChannelFinished);
    Mix_HookMusicFinished(&SdlAudioEngine::onMusicFinished);
}

SdlAudioEngine::~SdlAudioEngine() {
    // The hooks go first, so the halts below report no ends. Music and chunks are freed only after
    // the halts, when the mixer no longer reads them.
    Mix_ChannelFinished(nullptr);
    Mix_HookMusicFinished(nullptr);
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    for (auto& [path, chunk] : chunks_) Mix_FreeChunk(chunk);
    // Reports already queued for the main thread test this pointer before they use the engine.
    if (gActive == this) gActive = nullptr;
}

// Audio thread: look up which id ended and hand it to the main thread.
void SdlAudioEngine::onChannelFinished(int channel) {
    // The strong reference keeps the table alive for the rest of this call, even if the engine
    // goes away meanwhile.
    auto shared = std::static_pointer_cast<Shared>(gShared.lock());
    if (!shared) return;
    int id = 0;
    {
        // The swap takes the id and leaves 0 in one step, so one end is reported at most once and
        // the slot reads as free.
        std::lock_guard<std::mutex> lock(shared->mutex);
        if (channel >= 0 && size_t(channel) < shared->channelIds.size())
            std::swap(id, shared->channelIds[channel]);
    }
    if (id > 0)
        MainThreadQueue::getInstance().post([id] {
            if (gActive) gActive->finished(id);
        });
}

// Same route as for a channel, with the stream's single id in place of the table.
void SdlAudioEngine::onMusicFinished() {
    auto shared = std::static_pointer_cast<Shared>(gShared.lock());
    if (!shared) return;
    int id = 0;
    {
        std::lock_guard<std::mutex> lock(shared->mutex);
        std::swap(id, shared->musicId);
    }
    if (id > 0)
        MainThreadQueue::getInstance().post([id] {
            if (gActive) gActive->finished(id);
        });
}

void SdlAudioEngine::finished(int id) {
    auto it = voices_.find(id);
    if (it == voices_.end()) return;  // stopped meanwhile
    // The callback and file name are taken out and the voice erased before the call, so the
    // callback may start or stop sounds freely. Inside it, getState(id) already gives Invalid.
    AudioFinishCallback callback = std::move(it->second.onFinish);
    std::string file = it->second.file;
    voices_.erase(it);
    if (callback) callback(id, file);
}

// Decodes a file on first use and keeps it in chunks_, which owns it until the destructor. A
// failed load is not remembered, so the next play tries again.
Mix_Chunk* SdlAudioEngine::chunk(const std::string& path) {
    auto it = chunks_.find(path);
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* loaded = Mix_LoadWAV(path.c_str());
    if (!loaded) {
        logWarning("audio", "cannot decode " + path + ": " + Mix_GetError());
        return nullptr;
    }
    chunks_[path] = loaded;
    return loaded;
}

bool SdlAudioEngine::shouldStream(const std::string& path, bool loop) const {
    // A stream occupies the slot until its voice is erased, so one that has ended still blocks it
    // until the main thread handles the report. With the slot taken, even looping or long files
    // are decoded into memory.
    bool slotFree = std::none_of(voices_.begin(), voices_.end(),
                                 [](const auto& v) { return v.second.channel == kMusicChannel; });
    return slotFree && (loop || fileSize(path) > kStreamAboveBytes);
}

// The mixer is never called with the lock held: its end reports take the lock while the mixer holds
// the audio device.
int SdlAudioEngine::freeChannel() {
    std::vector<int> ids;
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        ids = shared_->channelIds;
    }
    for (size_t c = 0; c < ids.size(); ++c)
        if (ids[c] == 0 && !Mix_Playing(int(c))) return int(c);
    if (ids.size() >= size_t(kMaxChannels)) return -1;
    // Channels double up to the limit: 16, 32, 64. The first new channel has the old size as its
    // index, so growing from 16 to 32 returns 16.
    int grown = Mix_AllocateChannels(int(std::min(ids.size() * 2, size_t(kMaxChannels))));
    std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->channelIds.resize(size_t(grown), 0);
    return size_t(grown) > ids.size() ? int(ids.size()) : -1;
}

int SdlAudioEngine::playChunk(const std::string& path, bool loop, int id) {
    Mix_Chunk* sound = chunk(path);
    if (!sound) return -1;
    return startOnChannel(sound, loop, id);
}

// Returns the channel used, or -1 if none is free or the mixer refuses. The chunk stays the
// caller's and must live as long as it plays.
int SdlAudioEngine::startOnChannel(Mix_Chunk* sound, bool loop, int id) {
    int channel = freeChannel();
    if (channel < 0) return -1;
    // The id is in place before the sound starts, so even a sound shorter than one mixer buffer
    // reports its end.
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        shared_->channelIds[size_t(channel)] = id;
    }
    // The loop count here is for extra rounds, so 0 plays once; Mix_PlayMusic takes 1 for that. On
    // failure the id is taken back, or the channel would look occupied.
    if (Mix_PlayChannel(channel, sound, loop ? -1 : 0) < 0) {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        shared_->channelIds[size_t(channel)] = 0;
        return -1;
    }
    return channel;
}

bool SdlAudioEngine::playMusic(const std::string& path, bool loop, int id) {
    // A stream that ended or was stopped stays loaded until the next one needs the slot.
    // shouldStream has made sure that no voice still uses it.
    if (music_) {
        Mix_FreeMusic(music_);
        music_ = nullptr;
    }
    music_ = Mix_LoadMUS(path.c_str());
    if (!music_) {
        logWarning("audio", "cannot open " + path + ": " + Mix_GetError());
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        shared_->musicId = id;
    }
    if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        shared_->musicId = 0;
        return false;
    }
    return true;
}

int SdlAudioEngine::play2d(const std::string& file, bool loop, float volume) {
    std::string path = FileUtils::getInstance().fullPathForFilename(file);
    if (path.empty()) {
        logWarning("audio", "no such sound: " + file);
        return kInvalidId;
    }
    // The id is used up even if the start fails below; ids are not handed out twice.
    int id = nextId_++;
    Voice voice;
    voice.file = file;
    if (shouldStream(path, loop)) {
        if (!playMusic(path, loop, id)) return kInvalidId;
        voice.channel = kMusicChannel;
    } else {
        voice.channel = playChunk(path, loop, id);
        if (voice.channel < 0) return kInvalidId;
    }
    // A channel keeps its volume from one sound to the next, so it is set for each new sound.
    applyVolume(voice, volume);
    voices_[id] = std::move(voice);
    return id;
}

// Drops a sound without running its finish callback. The voice is erased first, so a report
// already waiting in the queue finds nothing in finished().
void SdlAudioEngine::forget(int id) {
    auto it = voices_.find(id);
    if (it == voices_.end()) return;
    int channel = it->second.channel;
    // Decoded samples outlive the halt below: the mixer may be reading them until it returns.
    std::shared_ptr<Mix_Chunk> samplesChunk = std::move(it->second.samplesChunk);
    std::shared_ptr<const std::vector<Uint8>> samples = std::move(it->second.samples);
    voices_.erase(it);
    // Cleared before halting, so the mixer's end report for this sound finds no id. The lock is not
    // held while calling the mixer: its callbacks take the lock with the audio device locked.
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        if (channel == kMusicChannel) {
            if (shared_->musicId == id) shared_->musicId = 0;
        } else if (size_t(channel) < shared_->channelIds.size() && shared_->channelIds[channel] == id) {
            shared_->channelIds[channel] = 0;
        }
    }
    if (channel == kMusicChannel)
        Mix_HaltMusic();
    else
        Mix_HaltChannel(channel);
}

void SdlAudioEngine::stop(int id) {
    forget(id);
}

void SdlAudioEngine::stopAll() {
    // The ids are copied because forget() erases from voices_, which would break a loop running
    // over it.
    std::vector<int> ids;
    for (const auto& [id, voice] : voices_) ids.push_back(id);
    for (int id : ids) forget(id);
}

void SdlAudioEngine::pause(int id) {
    auto it = voices_.find(id);
    if (it == voices_.end()) return;
    if (it->second.channel == kMusicChannel)
        Mix_PauseMusic();
    else
        Mix_Pause(it->second.channel);
    it->second.state = AudioState::Paused;
}

void SdlAudioEngine::resume(int id) {
    auto it = voices_.find(id);
    if (it == voices_.end()) return;
    if (it->second.channel == kMusicChannel)
        Mix_ResumeMusic();
    else
        Mix_Resume(it->second.channel);
    it->second.state = AudioState::Playing;
}

void SdlAudioEngine::pauseAll() {
    std::vector<int> ids;
    for (const auto& [id, voice] : voices_) ids.push_back(id);
    for (int id : ids) pause(id);
}

// Resumes each voice, including one that was paused by itself before pauseAll.
void SdlAudioEngine::resumeAll() {
    std::vector<int> ids;
    for (const auto& [id, voice] : voices_) ids.push_back(id);
    for (int id : ids) resume(id);
}

void SdlAudioEngine::applyVolume(Voice& voice, float volume) {
    // The voice keeps the clamped value, not the mixer's step: 0.3 reads back as 0.3 although the
    // mixer gets 38 of 128.
    voice.volume = std::clamp(volume, 0.0f, 1.0f);
    if (voice.channel == kMusicChannel)
        Mix_VolumeMusic(mixVolume(volume));
    else
        Mix_Volume(voice.channel, mixVolume(volume));
}

void SdlAudioEngine::setVolume(int id, float volume) {
    auto it = voices_.find(id);
    if (it != voices_.end()) applyVolume(it->second, volume);
}

void SdlAudioEngine::setFinishCallback(int id, AudioFinishCallback callback) {
    auto it = voices_.find(id);
    if (it != voices_.end()) it->second.onFinish = std::move(callback);
}

// A voice lives until finished() handles its end, so a sound that has just run out still reads as
// Playing for a moment.
AudioState SdlAudioEngine::getState(int id) const {
    auto it = voices_.find(id);
    return it == voices_.end() ? AudioState::Invalid : it->second.state;
}

int SdlAudioEngine::playSamples(std::shared_ptr<const std::vector<Uint8>> samples, float volume) {
    if (!samples || samples->empty()) return kInvalidId;
    // The chunk points into the samples without owning them.
    std::shared_ptr<Mix_Chunk> sound(
        Mix_QuickLoad_RAW(const_cast<Uint8*>(samples->data()), Uint32(samples->size())), Mix_FreeChunk);
    if (!sound) return kInvalidId;
    int id = nextId_++;
    Voice voice;
    voice.channel = startOnChannel(sound.get(), false, id);
    if (voice.channel < 0) return kInvalidId;
    // The voice holds both the buffer and the chunk pointing into it, so neither goes away while
    // the channel plays.
    voice.samples = std::move(samples);
    voice.samplesChunk = std::move(sound);
    applyVolume(voice, volume);
    voices_[id] = std::move(voice);
    return id;
}

float SdlAudioEngine::getVolume(int id) const {
    auto it = voices_.find(id);
    return it == voices_.end() ? -1.0f : it->second.volume;
}

void SdlAudioEngine::preload(const std::string& file) {
    std::string path = FileUtils::getInstance().fullPathForFilename(file);
    // Uses the same size limit as shouldStream: a longer file would normally stream, so decoding
    // it here would only fill memory.
    if (!path.empty() && fileSize(path) <= kStreamAboveBytes) chunk(path);
}

}  // namespace vl
