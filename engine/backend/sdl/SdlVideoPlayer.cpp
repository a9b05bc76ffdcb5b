#include "engine/backend/sdl/SdlVideoPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/backend/sdl/SdlAudioEngine.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/core/Clock.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/services/AudioEngine.h"

namespace vl {

SdlVideoPlayer::SdlVideoPlayer(VideoPlayer* owner, std::weak_ptr<SdlOverlays> overlays)
    : owner_(owner), membership_(std::move(overlays), this) {}

SdlVideoPlayer::~SdlVideoPlayer() {
    *alive_ = false;
    close();
}

namespace {

SdlAudioEngine* mixer() {
    return dynamic_cast<SdlAudioEngine*>(&AudioEngine::getInstance());
}

}  // namespace

void SdlVideoPlayer::startSound() {
    stopSound();
    if (SdlAudioEngine* audio = mixer(); audio && sound_.samples)
        soundId_ = audio->playSamples(sound_.samples, AudioEngine::getMusicVolume());
}

void SdlVideoPlayer::stopSound() {
    if (soundId_ != AudioEngine::kInvalidId) AudioEngine::getInstance().stop(soundId_);
    soundId_ = AudioEngine::kInvalidId;
}

// The picture's clock and the sound stop and go together.
void SdlVideoPlayer::holdClock() {
    pausedAt_ = Clock::nowPrecise();
    if (soundId_ != AudioEngine::kInvalidId) AudioEngine::getInstance().pause(soundId_);
}

void SdlVideoPlayer::releaseClock() {
    startedAt_ += Clock::nowPrecise() - pausedAt_;
    if (soundId_ != AudioEngine::kInvalidId) AudioEngine::getInstance().resume(soundId_);
}

void SdlVideoPlayer::setAway(bool away) {
    if (away == away_) return;
    away_ = away;
    // A movie that was playing holds still while the app is away, without telling the game.
    if (state_ != State::Playing) return;
    if (away)
        holdClock();
    else
        releaseClock();
}

// The worker and the sound go; the picture shown stays until the next one replaces it.
void SdlVideoPlayer::closeMovie() {
    stopSound();
    sound_ = MovieSound();
    pictures_.reset();
    starting_ = false;
}

void SdlVideoPlayer::close() {
    closeMovie();
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    hasPicture_ = false;
}

void SdlVideoPlayer::report(VideoPlayer::EventType type) {
    std::weak_ptr<bool> alive = alive_;
    VideoPlayer* owner = owner_;
    MainThreadQueue::getInstance().post([alive, owner, type] {
        if (auto a = alive.lock(); a && *a) owner->onPlayEvent(type);
    });
}

void SdlVideoPlayer::setFileName(const std::string& fullPath) {
    if (fullPath == path_) return;
    path_ = fullPath;
    close();
    state_ = State::Idle;
}

double SdlVideoPlayer::position() const {
    return (state_ == State::Paused || away_ ? pausedAt_ : Clock::nowPrecise()) - startedAt_;
}

void SdlVideoPlayer::play() {
    if (state_ == State::Playing) return;
    if (state_ == State::Paused) {
        resume();
        return;
    }
    // A movie played again keeps its last picture up until its first one is ready: no blank frame.
    closeMovie();
    openFfmpegLibraries();
    MixerFormat mixing;  // no rate: no mixer, so no sound track to decode
    if (!mixer() || Mix_QuerySpec(&mixing.rate, &mixing.format, &mixing.channels) == 0)
        mixing = MixerFormat();
    pictures_ = std::make_unique<MoviePictures>(path_, mixing, drawnWidth_, drawnHeight_);
    state_ = State::Playing;
    starting_ = true;
    startedAt_ = pausedAt_ = Clock::nowPrecise();
    // The worker opens the file while the rest of this frame runs; the next frame takes it.
    std::weak_ptr<bool> alive = alive_;
    uint64_t ticket = ++startTicket_;
    MainThreadQueue::getInstance().post([this, alive, ticket] {
        if (auto a = alive.lock(); a && *a && ticket == startTicket_) finishStart();
    });
}

// Waits for the worker's open if it is not done; the clock and the sound start now, held if the
// movie was paused meanwhile or the app is away.
void SdlVideoPlayer::finishStart() {
    if (!starting_ || !pictures_) return;
    starting_ = false;
    std::string error, soundError;
    if (!pictures_->waitUntilOpen(error, soundError)) {
        logWarning("video", "cannot play " + path_ + ": " + error);
        state_ = State::Idle;
        close();
        owner_->onPlayEvent(VideoPlayer::EventType::STOPPED);
        return;
    }
    if (!soundError.empty()) logWarning("video", "playing " + path_ + " without its sound: " + soundError);
    sound_ = pictures_->takeSound();
    sourceWidth_ = pictures_->sourceWidth();
    sourceHeight_ = pictures_->sourceHeight();
    needPicture_ = true;
    startedAt_ = pausedAt_ = Clock::nowPrecise();
    startSound();
    bool held = state_ == State::Paused || away_;
    if (held && soundId_ != AudioEngine::kInvalidId) AudioEngine::getInstance().pause(soundId_);
    owner_->onPlayEvent(VideoPlayer::EventType::PLAYING);
}

void SdlVideoPlayer::pause() {
    if (state_ != State::Playing) return;
    if (!away_) holdClock();
    state_ = State::Paused;
    report(VideoPlayer::EventType::PAUSED);
}

void SdlVideoPlayer::resume() {
    if (state_ != State::Paused) return;
    state_ = State::Playing;
    if (!away_) releaseClock();
    report(VideoPlayer::EventType::PLAYING);
}

void SdlVideoPlayer::stop() {
    if (state_ == State::Idle) return;
    state_ = State::Idle;
    close();
    report(VideoPlayer::EventType::STOPPED);
}

void SdlVideoPlayer::seekTo(float seconds) {
    // Only a restart from the beginning is needed by the game; other positions restart too.
    if (!pictures_ || starting_) return;  // a movie starting starts at the beginning
    if (seconds <= 0) {
        pictures_->rewind();
        bool held = state_ == State::Paused || away_;
        startedAt_ = held ? pausedAt_ : Clock::nowPrecise();
        // The sound starts over with the picture, still held if the picture is.
        if (state_ != State::Idle) {
            startSound();
            if (held && soundId_ != AudioEngine::kInvalidId) AudioEngine::getInstance().pause(soundId_);
        }
    }
}

void SdlVideoPlayer::setFrame(const Rect& world) {
    frame_ = world;
    framed_ = true;
}

Rect SdlVideoPlayer::pictureRect() const {
    Rect area = frame_;
    if (fullScreen_) {
        Director* d = Director::getInstance();
        area = Rect(d->getVisibleOrigin().x, d->getVisibleOrigin().y, d->getVisibleSize().width,
                    d->getVisibleSize().height);
    }
    if (!keepAspect_ || sourceWidth_ <= 0 || sourceHeight_ <= 0) return area;
    float scale = std::min(area.size.width / sourceWidth_, area.size.height / sourceHeight_);
    float w = sourceWidth_ * scale, h = sourceHeight_ * scale;
    return Rect(area.getMidX() - w / 2, area.getMidY() - h / 2, w, h);
}

// One copy of the whole picture where the texture's rows follow each other as the picture's do:
// a large copy goes past the caches, several times as fast as SDL_UpdateTexture's row by row.
void SdlVideoPlayer::upload(const MoviePicture& picture) {
    void* pixels = nullptr;
    int pitch = 0;
    const size_t row = size_t(picture.width) * 4;
    if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return;
    if (size_t(pitch) == row) {
        std::memcpy(pixels, picture.pixels.data(), row * size_t(picture.height));
    } else {
        for (int y = 0; y < picture.height; ++y)
            std::memcpy(static_cast<uint8_t*>(pixels) + size_t(y) * size_t(pitch),
                        &picture.pixels[size_t(y) * row], row);
    }
    SDL_UnlockTexture(texture_);
}

void SdlVideoPlayer::showFrame(SdlRenderer& renderer, const MoviePicture& picture) {
    int w = 0, h = 0;
    if (texture_) SDL_QueryTexture(texture_, nullptr, nullptr, &w, &h);
    if (texture_ && (w != picture.width || h != picture.height)) {
        SDL_DestroyTexture(texture_);
        texture_ = nullptr;
    }
    if (!texture_)
        texture_ = SDL_CreateTexture(renderer.sdl(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                     picture.width, picture.height);
    if (!texture_) return;
    upload(picture);
    hasPicture_ = true;
    contentId_ = 0;
}

void SdlVideoPlayer::drawOver(SdlRenderer& renderer) {
    bool show = visible_ && framed_;
    framed_ = false;
    // Pictures are converted at the size the frame shows them.
    Rect px = renderer.worldToFrame().applyToRect(pictureRect());
    drawnWidth_ = int(px.size.width);
    drawnHeight_ = int(px.size.height);
    if (pictures_ && !starting_) {
        pictures_->setOutputSize(drawnWidth_, drawnHeight_);
        if (state_ == State::Playing || needPicture_) {
            bool ended = false;
            if (const MoviePicture* picture = pictures_->advanceTo(position(), ended)) {
                showFrame(renderer, *picture);
                needPicture_ = false;
            }
            if (ended && state_ == State::Playing) {
                state_ = State::Idle;
                stopSound();
                report(VideoPlayer::EventType::COMPLETED);
            }
        }
    }
    if (!show || !hasPicture_) return;
    if (!contentId_) contentId_ = renderer.newContentId();
    // A movie picture has no transparency: copied, not blended.
    renderer.drawTexture(texture_, contentId_, pictureRect(), Color4B(255, 255, 255, 255), true);
}

}  // namespace vl
