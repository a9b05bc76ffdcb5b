/*
 * Decodes a movie's best audio stream to the end and returns it as one block of interleaved
 * samples in the mixer's format, with its length in seconds. A temporary decoder object carries
 * the work: it opens the container, picks the stream, opens the codec and sets up a resampler.
 * After that, each packet goes through receive to convert, which appends to one growing byte
 * buffer. The order at the end matters: the codec is drained before the resampler, since the
 * codec's last frames still have to pass through it. The result is handed over only on success, so
 * a failed call leaves the caller's track as it was.
 */
#include "engine/backend/sdl/SdlMovieSound.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

namespace vl {
namespace {

// The FFmpeg formats chosen are the interleaved ones, so convert can write through a single
// destination pointer. `bytes` is the size of one sample of one channel.
bool sampleFormat(Uint16 sdl, AVSampleFormat& av, int& bytes) {
    switch (sdl) {
        case AUDIO_S16SYS:
            av = AV_SAMPLE_FMT_S16, bytes = 2;
            return true;
        case AUDIO_S32SYS:
            av = AV_SAMPLE_FMT_S32, bytes = 4;
            return true;
        case AUDIO_F32SYS:
            av = AV_SAMPLE_FMT_FLT, bytes = 4;
            return true;
        case AUDIO_U8:
            av = AV_SAMPLE_FMT_U8, bytes = 1;
            return true;
        default:
            return false;
    }
}

// Owns what one decode needs and frees it on every path out.
class SoundDecoder {
  public:
    // The FFmpeg calls here take the address of the pointer and accept a null one, so this works
    // however far run got before it returned.
    ~SoundDecoder() {
        swr_free(&resampler_);
        av_frame_free(&frame_);
        av_packet_free(&packet_);
        avcodec_free_context(&codec_);
        if (format_) avformat_close_input(&format_);
        av_channel_layout_uninit(&outLayout_);
    }

    bool run(const std::string& path, const MixerFormat& mixer, MovieSound& out, std::string& error) {
        if (!sampleFormat(mixer.format, outFormat_, bytesPerSample_) || mixer.rate <= 0 ||
            mixer.channels <= 0)
            return fail(error, "the mixer's sample format is not one a movie can be converted to");
        if (avformat_open_input(&format_, path.c_str(), nullptr, nullptr) < 0)
            return fail(error, "not a movie");
        if (avformat_find_stream_info(format_, nullptr) < 0) return fail(error, "no stream information");
        const AVCodec* decoder = nullptr;
        stream_ = av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
        // A movie without sound counts as success and clears whatever track `out` held. A stream
        // that exists but has no decoder gives another error code and fails just below.
        if (stream_ == AVERROR_STREAM_NOT_FOUND) {
            out = MovieSound();
            return true;
        }
        if (stream_ < 0 || !decoder) return fail(error, "no sound stream that can be decoded");
        codec_ = avcodec_alloc_context3(decoder);
        if (!codec_ || avcodec_parameters_to_context(codec_, format_->streams[stream_]->codecpar) < 0 ||
            avcodec_open2(codec_, decoder, nullptr) < 0)
            return fail(error, "the sound decoder does not open");
        // Some streams give only a channel count. The resampler needs to know which channels they
        // are, so the default layout for that count is used: 2 channels become stereo.
        if (codec_->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC && codec_->ch_layout.nb_channels > 0) {
            int channels = codec_->ch_layout.nb_channels;
            av_channel_layout_uninit(&codec_->ch_layout);
            av_channel_layout_default(&codec_->ch_layout, channels);
        }
        av_channel_layout_default(&outLayout_, mixer.channels);
        if (swr_alloc_set_opts2(&resampler_, &outLayout_, outFormat_, mixer.rate, &codec_->ch_layout,
                                codec_->sample_fmt, codec_->sample_rate, 0, nullptr) < 0 ||
            swr_init(resampler_) < 0)
            return fail(error, "the sound cannot be converted for the mixer");
        frame_ = av_frame_alloc();
        packet_ = av_packet_alloc();
        if (!frame_ || !packet_) return fail(error, "out of memory");
        // One frame is a sample for every channel: 16-bit stereo takes 2 * 2 = 4 bytes.
        frameBytes_ = bytesPerSample_ * mixer.channels;

        // Receiving after each accepted packet empties the decoder, so it has room for the next
        // one. A packet it rejects is skipped and decoding goes on. A read error ends the loop
        // just as the end of the file does, keeping the sound decoded so far.
        while (av_read_frame(format_, packet_) >= 0) {
            if (packet_->stream_index == stream_ && avcodec_send_packet(codec_, packet_) == 0) receive();
            av_packet_unref(packet_);
        }
        // A null packet tells the decoder that no more input comes, which makes it release the
        // frames it was holding back.
        avcodec_send_packet(codec_, nullptr);
        receive();
        convert(nullptr, 0);  // what the resampler still holds
        auto samples = std::make_shared<std::vector<Uint8>>(std::move(samples_));
        // The buffer holds whole frames only, so the integer division is exact. At 44100 Hz in
        // 16-bit stereo, 176400 bytes are 44100 frames, or 1 second.
        out.seconds = double(samples->size() / size_t(frameBytes_)) / mixer.rate;
        out.samples = std::move(samples);
        return true;
    }

  private:
    static bool fail(std::string& error, const char* why) {
        error = why;
        return false;
    }

    void receive() {
        while (avcodec_receive_frame(codec_, frame_) == 0) {
            convert(const_cast<const uint8_t**>(frame_->extended_data), frame_->nb_samples);
            av_frame_unref(frame_);
        }
    }

    void convert(const uint8_t** in, int inSamples) {
        // An upper bound that includes samples the resampler has buffered. The buffer grows by
        // this much and is cut back to what was really made: with 4-byte frames, room for 1200
        // adds 4800 bytes, and 1100 made leaves 4400.
        int room = swr_get_out_samples(resampler_, inSamples);
        if (room <= 0) return;
        size_t at = samples_.size();
        samples_.resize(at + size_t(room) * size_t(frameBytes_));
        // Taken after the resize, which may move the buffer.
        uint8_t* dst = samples_.data() + at;
        // A null input with 0 samples flushes the resampler. A negative result is an error and
        // counts as nothing made, so the buffer returns to its earlier size.
        int made = swr_convert(resampler_, &dst, room, in, inSamples);
        samples_.resize(at + size_t(std::max(made, 0)) * size_t(frameBytes_));
    }

    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    SwrContext* resampler_ = nullptr;
    AVChannelLayout outLayout_{};
    AVSampleFormat outFormat_ = AV_SAMPLE_FMT_S16;
    int stream_ = -1, bytesPerSample_ = 2, frameBytes_ = 4;
    std::vector<Uint8> samples_;
};

}  // namespace

bool decodeMovieSound(const std::string& path, const MixerFormat& format, MovieSound& out,
                      std::string& error) {
    return SoundDecoder().run(path, format, out, error);
}

}  // namespace vl
