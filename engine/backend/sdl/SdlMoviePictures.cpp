#include "engine/backend/sdl/SdlMoviePictures.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <utility>

namespace vl {
namespace {

// Bytes the scaler may write past its last row (its widest vector block).
constexpr size_t kScalerSlack = 64;

}  // namespace

// The picture stream of one movie file in presentation order, and its conversion to the frame's
// pixel format at the size it is drawn.
class MoviePictures::Decoder {
  public:
    ~Decoder() {
        if (scaler_) sws_freeContext(scaler_);
        av_frame_free(&decoded_);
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
        if (!codec_ || avcodec_parameters_to_context(codec_, format_->streams[stream_]->codecpar) < 0)
            return fail(error, "the decoder does not open");
        // The game's movies are small: one thread a few pictures ahead keeps up, where FFmpeg's
        // default would start a decoding thread per core and hold pictures back for them.
        codec_->thread_count = 1;
        if (avcodec_open2(codec_, decoder, nullptr) < 0) return fail(error, "the decoder does not open");
        if (codec_->width <= 0 || codec_->height <= 0) return fail(error, "no picture size");
        decoded_ = av_frame_alloc();
        packet_ = av_packet_alloc();
        if (!decoded_ || !packet_) return fail(error, "out of memory");
        AVStream* s = format_->streams[stream_];
        timeBase_ = av_q2d(s->time_base);
        startPts_ = s->start_time == AV_NOPTS_VALUE ? 0 : s->start_time;
        return true;
    }

    int width() const { return codec_->width; }
    int height() const { return codec_->height; }

    // The next picture as decoded, with its time and the end of its time; false at the end of
    // the stream (or of a broken one).
    bool next(AVFrame*& source, double& time, double& end) {
        if (!receive()) return false;
        source = av_frame_alloc();
        if (!source) return false;
        av_frame_move_ref(source, decoded_);
        int64_t pts = source->best_effort_timestamp == AV_NOPTS_VALUE ? 0 : source->best_effort_timestamp;
        time = std::max(0.0, double(pts - startPts_) * timeBase_);
        end = time + (source->pkt_duration > 0 ? double(source->pkt_duration) * timeBase_ : 1.0 / 30);
        return true;
    }

    // Converts `source` at width x height (as decoded when either is 0).
    void convert(const AVFrame* source, int width, int height, MoviePicture& out) {
        if (width <= 0 || height <= 0) width = source->width, height = source->height;
        scaler_ =
            sws_getCachedContext(scaler_, source->width, source->height, AVPixelFormat(source->format), width,
                                 height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        out.width = width;
        out.height = height;
        // The scaler writes whole vector blocks, past the end of the last row: room for them.
        out.pixels.resize(size_t(width) * size_t(height) * 4 + kScalerSlack);
        if (!scaler_) return;
        uint8_t* const rows[4] = {out.pixels.data(), nullptr, nullptr, nullptr};
        const int stride[4] = {width * 4, 0, 0, 0};
        sws_scale(scaler_, source->data, source->linesize, 0, source->height, rows, stride);
    }

    void rewind() {
        av_seek_frame(format_, stream_, startPts_, AVSEEK_FLAG_BACKWARD);
        avcodec_flush_buffers(codec_);
        draining_ = false;
    }

  private:
    static bool fail(std::string& error, const char* why) {
        error = why;
        return false;
    }

    bool receive() {
        for (;;) {
            int got = avcodec_receive_frame(codec_, decoded_);
            if (got == 0) return true;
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

    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVFrame* decoded_ = nullptr;
    AVPacket* packet_ = nullptr;
    SwsContext* scaler_ = nullptr;
    int stream_ = -1;
    double timeBase_ = 0;
    int64_t startPts_ = 0;
    bool draining_ = false;
};

MoviePictures::MoviePictures(std::string path, const MixerFormat& mixer, int width, int height)
    : path_(std::move(path)), mixer_(mixer), wantWidth_(width), wantHeight_(height) {
    worker_ = std::thread([this] { run(); });
}

MoviePictures::~MoviePictures() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
    }
    workerWakes_.notify_one();
    worker_.join();
}

bool MoviePictures::readyToStart() const {
    return failed_ || ended_ || (opened_ && ready_.size() >= 2);
}

bool MoviePictures::waitUntilOpen(std::string& error, std::string& soundError) {
    std::unique_lock<std::mutex> lock(mutex_);
    pictureReady_.wait(lock, [this] { return readyToStart(); });
    if (!failed_ && ready_.empty()) failed_ = true, error_ = "no picture could be decoded";
    error = error_;
    soundError = soundError_;
    return !failed_;
}

MovieSound MoviePictures::takeSound() {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::exchange(sound_, MovieSound());
}

void MoviePictures::setOutputSize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (width == wantWidth_ && height == wantHeight_) return;
        wantWidth_ = width;
        wantHeight_ = height;
    }
    workerWakes_.notify_one();
}

bool MoviePictures::hasStaleSize() const {
    if (wantWidth_ <= 0 || wantHeight_ <= 0) return false;
    return std::any_of(ready_.begin(), ready_.end(), [this](const Entry& e) {
        return e.picture.width != wantWidth_ || e.picture.height != wantHeight_;
    });
}

// Given back by the main thread: the worker frees the source and reuses the pixels.
void MoviePictures::giveBack(Entry& entry) {
    if (entry.source) spentSources_.push_back(std::exchange(entry.source, nullptr));
    if (spentPixels_.size() <= kAhead) spentPixels_.push_back(std::move(entry.picture.pixels));
}

const MoviePicture* MoviePictures::advanceTo(double seconds, bool& ended) {
    std::unique_lock<std::mutex> lock(mutex_);
    bool fresh = false;
    for (;;) {
        while (!ready_.empty() && ready_.front().picture.time <= seconds && !hasStaleSize()) {
            Entry& due = ready_.front();
            std::swap(shown_, due.picture);
            giveBack(due);
            ready_.pop_front();
            fresh = true;
        }
        // Known once a later picture is ready or the stream has no more; else wait for the worker.
        bool later = !ready_.empty() && ready_.front().picture.time > seconds;
        if (later || (ready_.empty() && ended_)) break;
        workerWakes_.notify_one();
        pictureReady_.wait(lock);
    }
    ended = ready_.empty() && ended_ && seconds >= lastEnd_;
    lock.unlock();
    if (fresh) workerWakes_.notify_one();
    return fresh ? &shown_ : nullptr;
}

void MoviePictures::rewind() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++generation_;
        rewind_ = true;
        ended_ = false;
        lastEnd_ = 0;
        for (Entry& e : ready_) giveBack(e);
        ready_.clear();
    }
    workerWakes_.notify_one();
}

bool MoviePictures::wantsWork() const {
    return quit_ || rewind_ || hasStaleSize() || (!ended_ && ready_.size() < kAhead);
}

void MoviePictures::freeSources() {
    for (AVFrame*& f : spentSources_) av_frame_free(&f);
    spentSources_.clear();
}

void MoviePictures::run() {
    // The sound track is decoded beside the first pictures: the movie starts when both are ready.
    MovieSound sound;
    std::string soundError;
    std::thread soundWorker;
    if (mixer_.rate > 0)
        soundWorker = std::thread([this, &sound, &soundError] {
            if (!decodeMovieSound(path_, mixer_, sound, soundError)) sound = MovieSound();
        });
    Decoder decoder;
    std::string error;
    bool ok = decoder.open(path_, error);
    std::unique_lock<std::mutex> lock(mutex_);
    const int width = wantWidth_, height = wantHeight_;
    lock.unlock();
    std::deque<Entry> first;
    double lastEnd = 0;
    for (Entry entry; ok && first.size() < 2; entry = Entry()) {
        if (!decoder.next(entry.source, entry.picture.time, lastEnd)) break;
        decoder.convert(entry.source, width, height, entry.picture);
        first.push_back(std::move(entry));
    }
    if (soundWorker.joinable()) soundWorker.join();
    lock.lock();
    ready_ = std::move(first);
    lastEnd_ = lastEnd;
    if (ok && ready_.size() < 2) ended_ = true;
    opened_ = true;
    failed_ = !ok;
    error_ = error;
    soundError_ = soundError;
    sound_ = std::move(sound);
    if (ok) sourceWidth_ = decoder.width(), sourceHeight_ = decoder.height();
    pictureReady_.notify_all();
    while (ok) {
        workerWakes_.wait(lock, [this] { return wantsWork(); });
        if (quit_) break;
        freeSources();
        if (rewind_) {
            rewind_ = false;
            lock.unlock();
            decoder.rewind();
            lock.lock();
        } else if (hasStaleSize()) {
            convertAgain(decoder, lock);
        } else if (!decodeAhead(decoder, lock)) {
            ended_ = true;
        }
        pictureReady_.notify_all();
    }
    freeSources();
    for (Entry& e : ready_) av_frame_free(&e.source);
    ready_.clear();
}

// Decodes and converts the next picture outside the lock; false at the end of the stream.
bool MoviePictures::decodeAhead(Decoder& decoder, std::unique_lock<std::mutex>& lock) {
    uint64_t generation = generation_;
    int width = wantWidth_, height = wantHeight_;
    Entry entry;
    if (!spentPixels_.empty()) {
        entry.picture.pixels = std::move(spentPixels_.back());
        spentPixels_.pop_back();
    }
    lock.unlock();
    double end = 0;
    bool got = decoder.next(entry.source, entry.picture.time, end);
    if (got) decoder.convert(entry.source, width, height, entry.picture);
    lock.lock();
    if (generation != generation_) {  // rewound meanwhile
        giveBack(entry);
        return true;
    }
    if (!got) return false;
    ready_.push_back(std::move(entry));
    lastEnd_ = end;
    return true;
}

// The drawn size changed: the pictures not taken yet are converted again from their sources.
void MoviePictures::convertAgain(Decoder& decoder, std::unique_lock<std::mutex>& lock) {
    uint64_t generation = generation_;
    int width = wantWidth_, height = wantHeight_;
    std::deque<Entry> pictures = std::move(ready_);
    ready_.clear();
    lock.unlock();
    for (Entry& e : pictures) decoder.convert(e.source, width, height, e.picture);
    lock.lock();
    if (generation != generation_) {
        for (Entry& e : pictures) giveBack(e);
        return;
    }
    // The worker alone adds pictures, so none came in meanwhile.
    ready_ = std::move(pictures);
}

}  // namespace vl
