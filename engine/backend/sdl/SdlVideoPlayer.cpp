#include "engine/backend/sdl/SdlVideoPlayer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>

#include "engine/backend/sdl/SdlAudioEngine.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/core/Clock.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/services/AudioEngine.h"

namespace vl {

// The picture stream of one movie file, decoded in presentation order one picture ahead of the one
// shown, each converted once to the frame's pixel format at the size it is drawn, so showing it
// is a plain copy.
class MovieDecoder {
  public:
    ~MovieDecoder() {
        if (scaler_) sws_freeContext(scaler_);
        av_frame_free(&decoded_);
        av_frame_free(&source_);
        av_frame_free(&shown_);
        av_frame_free(&ahead_);
        av_packet_free(&packet_);
        avcodec_free_context(&codec_);
        if (format_) avformat_close_input(&format_);
    }

    bool open(const std::string& path, std::string& error) {
        if (avformat_open_input(&format_, path.c_str(), nullptr, nullptr) < 0)
            return fail(error, "not a movie");
        if (avformat_find_stream_info(format_, nullptr) < 0) return fail(error, "no stream information");
        const AVCodec* decoder = nullptr;
        stream_ = av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
        if (stream_ < 0 || !decoder) return fail(error, "no picture stream that can be decoded");
        codec_ = avcodec_alloc_context3(decoder);
        if (!codec_ || avcodec_parameters_to_context(codec_, format_->streams[stream_]->codecpar) < 0 ||
            avcodec_open2(codec_, decoder, nullptr) < 0)
            return fail(error, "the decoder does not open");
        if (codec_->width <= 0 || codec_->height <= 0) return fail(error, "no picture size");
        outWidth_ = codec_->width;
        outHeight_ = codec_->height;
        decoded_ = av_frame_alloc();
        source_ = av_frame_alloc();
        packet_ = av_packet_alloc();
        shown_ = pictureBuffer();
        ahead_ = pictureBuffer();
        if (!decoded_ || !source_ || !packet_ || !shown_ || !ahead_) return fail(error, "out of memory");
        AVStream* s = format_->streams[stream_];
        timeBase_ = av_q2d(s->time_base);
        startPts_ = s->start_time == AV_NOPTS_VALUE ? 0 : s->start_time;
        pending_ = decodeNext();
        return pending_ || fail(error, "no picture could be decoded");
    }

    int width() const { return codec_->width; }
    int height() const { return codec_->height; }
    // The size pictures are drawn at, in frame pixels: the picture waiting to be shown is
    // converted again at the new size.
    void setOutputSize(int width, int height) {
        if (width <= 0 || height <= 0 || (width == outWidth_ && height == outHeight_)) return;
        AVFrame* shown = shown_;
        AVFrame* ahead = ahead_;
        int oldWidth = outWidth_, oldHeight = outHeight_;
        outWidth_ = width;
        outHeight_ = height;
        shown_ = pictureBuffer();
        ahead_ = pictureBuffer();
        if (!shown_ || !ahead_) {
            av_frame_free(&shown_);
            av_frame_free(&ahead_);
            shown_ = shown, ahead_ = ahead, outWidth_ = oldWidth, outHeight_ = oldHeight;
            return;
        }
        av_frame_free(&shown);
        av_frame_free(&ahead);
        if (pending_) convertSource();
    }
    bool hasPicture() const { return hasShown_; }
    const AVFrame* picture() const { return shown_; }

    // Moves to the last picture due at `seconds`; true when the picture changed. `ended` turns true
    // once the last picture has had its time.
    bool advanceTo(double seconds, bool& ended) {
        bool fresh = false;
        while (pending_ && pendingTime_ <= seconds) {
            std::swap(shown_, ahead_);
            hasShown_ = fresh = true;
            pending_ = decodeNext();
        }
        ended = !pending_ && seconds >= lastEnd_;
        return fresh;
    }

    void rewind() {
        av_seek_frame(format_, stream_, startPts_, AVSEEK_FLAG_BACKWARD);
        avcodec_flush_buffers(codec_);
        draining_ = false;
        pending_ = decodeNext();
    }

  private:
    static bool fail(std::string& error, const char* why) {
        error = why;
        return false;
    }

    AVFrame* pictureBuffer() const {
        AVFrame* f = av_frame_alloc();
        if (!f) return nullptr;
        // SDL's ARGB8888 words are B, G, R, A bytes in memory.
        f->format = AV_PIX_FMT_BGRA;
        f->width = outWidth_;
        f->height = outHeight_;
        if (av_frame_get_buffer(f, 0) < 0) av_frame_free(&f);
        return f;
    }

    // Decodes the next picture into `ahead_`; false at the end of the stream (or a broken one).
    bool decodeNext() {
        for (;;) {
            int got = avcodec_receive_frame(codec_, decoded_);
            if (got == 0) {
                keepDecoded();
                return true;
            }
            if (got != AVERROR(EAGAIN) || draining_) return false;
            if (av_read_frame(format_, packet_) < 0) {
                draining_ = true;
                avcodec_send_packet(codec_, nullptr);
                continue;
            }
            if (packet_->stream_index == stream_) avcodec_send_packet(codec_, packet_);
            av_packet_unref(packet_);
        }
    }

    void keepDecoded() {
        int64_t pts = decoded_->best_effort_timestamp == AV_NOPTS_VALUE ? 0 : decoded_->best_effort_timestamp;
        pendingTime_ = std::max(0.0, double(pts - startPts_) * timeBase_);
        double duration = decoded_->pkt_duration > 0 ? double(decoded_->pkt_duration) * timeBase_ : 1.0 / 30;
        lastEnd_ = pendingTime_ + duration;
        av_frame_unref(source_);
        av_frame_move_ref(source_, decoded_);
        convertSource();
    }

    void convertSource() {
        scaler_ = sws_getCachedContext(scaler_, source_->width, source_->height,
                                       AVPixelFormat(source_->format), ahead_->width, ahead_->height,
                                       AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (scaler_ && av_frame_make_writable(ahead_) >= 0)
            sws_scale(scaler_, source_->data, source_->linesize, 0, source_->height, ahead_->data,
                      ahead_->linesize);
    }

    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVFrame* decoded_ = nullptr;
    AVFrame* source_ = nullptr;  // the decoded picture waiting to be shown, as decoded
    AVFrame* shown_ = nullptr;
    AVFrame* ahead_ = nullptr;
    AVPacket* packet_ = nullptr;
    SwsContext* scaler_ = nullptr;
    int stream_ = -1;
    int outWidth_ = 0, outHeight_ = 0;
    double timeBase_ = 0, pendingTime_ = 0, lastEnd_ = 0;
    int64_t startPts_ = 0;
    bool pending_ = false, draining_ = false, hasShown_ = false;
};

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

void SdlVideoPlayer::loadSound() {
    sound_ = MovieSound();
    MixerFormat format;
    if (!mixer() || Mix_QuerySpec(&format.rate, &format.format, &format.channels) == 0) return;
    std::string error;
    if (!decodeMovieSound(path_, format, sound_, error))
        logWarning("video", "playing " + path_ + " without its sound: " + error);
}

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

void SdlVideoPlayer::close() {
    stopSound();
    sound_ = MovieSound();
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    decoder_.reset();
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
    close();
    decoder_ = std::make_unique<MovieDecoder>();
    std::string error;
    if (!decoder_->open(path_, error)) {
        logWarning("video", "cannot play " + path_ + ": " + error);
        decoder_.reset();
        report(VideoPlayer::EventType::STOPPED);
        return;
    }
    loadSound();
    state_ = State::Playing;
    startedAt_ = pausedAt_ = Clock::nowPrecise();
    startSound();
    if (away_) holdClock();
    report(VideoPlayer::EventType::PLAYING);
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
    if (!decoder_) return;
    if (seconds <= 0) {
        decoder_->rewind();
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

Rect SdlVideoPlayer::pictureRect(SdlRenderer&) const {
    Rect area = frame_;
    if (fullScreen_) {
        Director* d = Director::getInstance();
        area = Rect(d->getVisibleOrigin().x, d->getVisibleOrigin().y, d->getVisibleSize().width,
                    d->getVisibleSize().height);
    }
    if (!keepAspect_ || !decoder_) return area;
    float scale = std::min(area.size.width / decoder_->width(), area.size.height / decoder_->height());
    float w = decoder_->width() * scale, h = decoder_->height() * scale;
    return Rect(area.getMidX() - w / 2, area.getMidY() - h / 2, w, h);
}

void SdlVideoPlayer::showFrame(SdlRenderer& renderer) {
    const AVFrame* picture = decoder_->picture();
    int w = 0, h = 0;
    if (texture_) SDL_QueryTexture(texture_, nullptr, nullptr, &w, &h);
    if (texture_ && (w != picture->width || h != picture->height)) {
        SDL_DestroyTexture(texture_);
        texture_ = nullptr;
    }
    if (!texture_)
        texture_ = SDL_CreateTexture(renderer.sdl(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                     picture->width, picture->height);
    if (!texture_) return;
    SDL_UpdateTexture(texture_, nullptr, picture->data[0], picture->linesize[0]);
    hasPicture_ = true;
    contentId_ = 0;
}

void SdlVideoPlayer::drawOver(SdlRenderer& renderer) {
    bool show = visible_ && framed_;
    framed_ = false;
    if (!decoder_) return;
    // Pictures are converted at the size the frame shows them.
    Rect px = renderer.worldToFrame().applyToRect(pictureRect(renderer));
    decoder_->setOutputSize(int(px.size.width), int(px.size.height));
    if (state_ == State::Playing || !hasPicture_) {
        bool ended = false;
        if (decoder_->advanceTo(position(), ended) || (!hasPicture_ && decoder_->hasPicture()))
            showFrame(renderer);
        if (ended && state_ == State::Playing) {
            state_ = State::Idle;
            stopSound();
            report(VideoPlayer::EventType::COMPLETED);
        }
    }
    if (!show || !hasPicture_) return;
    if (!contentId_) contentId_ = renderer.newContentId();
    // A movie picture has no transparency: copied, not blended.
    renderer.drawTexture(texture_, contentId_, pictureRect(renderer), Color4B(255, 255, 255, 255), true);
}

}  // namespace vl
