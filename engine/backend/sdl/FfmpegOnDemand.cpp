// FFmpeg is opened when the first movie is, not with the program: its libraries and the thirty
// or so they pull in would add tens of milliseconds and megabytes to every start, for a movie that
// most runs never play. The program is not linked against FFmpeg; these definitions stand in for
// the FFmpeg functions the movie player calls, and each finds the real one on its first call.
// When the libraries cannot be opened every call fails the way FFmpeg reports a failure, so a
// movie ends at once and the story goes on.
//
// A new FFmpeg function used by the player (picture or sound) gets one line in the list below.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <dlfcn.h>

#include <cerrno>
#include <string>

#include "engine/backend/sdl/SdlMoviePictures.h"
#include "engine/core/Log.h"

namespace {

// The libraries of the FFmpeg the player was compiled against, in the order they depend on each other.
struct Libraries {
    static constexpr int kCount = 5;
    void* handles[kCount] = {};
    Libraries() {
        const std::string names[kCount] = {
            "libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR),
            "libswscale.so." AV_STRINGIFY(LIBSWSCALE_VERSION_MAJOR),
            "libswresample.so." AV_STRINGIFY(LIBSWRESAMPLE_VERSION_MAJOR),
            "libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR),
            "libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR),
        };
        for (int i = 0; i < kCount; ++i) {
            handles[i] = dlopen(names[i].c_str(), RTLD_NOW | RTLD_LOCAL);
            if (!handles[i]) vl::logWarning("movie", "cannot open " + names[i] + ": " + dlerror());
        }
    }
    void* find(const char* name) const {
        for (void* handle : handles)
            if (void* found = handle ? dlsym(handle, name) : nullptr) return found;
        vl::logWarning("movie", std::string("FFmpeg has no ") + name);
        return nullptr;
    }
};

const Libraries& libraries() {
    static Libraries opened;
    return opened;
}

void* ffmpegFunction(const char* name) {
    return libraries().find(name);
}

}  // namespace

void vl::openFfmpegLibraries() {
    libraries();
}

// Each defines `name` with FFmpeg's own declaration (the compiler checks it against the header).
#define VL_FFMPEG_CALL(result, name, parameters, arguments, failure)              \
    result name parameters {                                                      \
        using Function = result(*) parameters;                                    \
        static Function real = reinterpret_cast<Function>(ffmpegFunction(#name)); \
        if (!real) return failure;                                                \
        return real arguments;                                                    \
    }
#define VL_FFMPEG_VOID_CALL(name, parameters, arguments)                          \
    void name parameters {                                                        \
        using Function = void(*) parameters;                                      \
        static Function real = reinterpret_cast<Function>(ffmpegFunction(#name)); \
        if (real) real arguments;                                                 \
    }

constexpr int kMissing = AVERROR(ENOSYS);

extern "C" {
// clang-format off
VL_FFMPEG_CALL(AVFrame*, av_frame_alloc, (void), (), nullptr)
VL_FFMPEG_VOID_CALL(av_frame_free, (AVFrame** frame), (frame))
VL_FFMPEG_CALL(int, av_frame_get_buffer, (AVFrame* frame, int align), (frame, align), kMissing)
VL_FFMPEG_CALL(int, av_frame_make_writable, (AVFrame* frame), (frame), kMissing)
VL_FFMPEG_VOID_CALL(av_frame_unref, (AVFrame* frame), (frame))
VL_FFMPEG_VOID_CALL(av_frame_move_ref, (AVFrame* dst, AVFrame* src), (dst, src))
VL_FFMPEG_CALL(AVPacket*, av_packet_alloc, (void), (), nullptr)
VL_FFMPEG_VOID_CALL(av_packet_free, (AVPacket** packet), (packet))
VL_FFMPEG_VOID_CALL(av_packet_unref, (AVPacket* packet), (packet))
VL_FFMPEG_CALL(AVCodecContext*, avcodec_alloc_context3, (const AVCodec* codec), (codec), nullptr)
VL_FFMPEG_VOID_CALL(avcodec_free_context, (AVCodecContext** context), (context))
VL_FFMPEG_CALL(int, avcodec_open2, (AVCodecContext* context, const AVCodec* codec, AVDictionary** options),
               (context, codec, options), kMissing)
VL_FFMPEG_CALL(int, avcodec_parameters_to_context, (AVCodecContext* context, const AVCodecParameters* parameters),
               (context, parameters), kMissing)
VL_FFMPEG_VOID_CALL(avcodec_flush_buffers, (AVCodecContext* context), (context))
VL_FFMPEG_CALL(int, avcodec_send_packet, (AVCodecContext* context, const AVPacket* packet), (context, packet),
               kMissing)
VL_FFMPEG_CALL(int, avcodec_receive_frame, (AVCodecContext* context, AVFrame* frame), (context, frame), kMissing)
VL_FFMPEG_CALL(int, avformat_open_input,
               (AVFormatContext** context, const char* url, const AVInputFormat* format, AVDictionary** options),
               (context, url, format, options), kMissing)
VL_FFMPEG_CALL(int, avformat_find_stream_info, (AVFormatContext* context, AVDictionary** options),
               (context, options), kMissing)
VL_FFMPEG_VOID_CALL(avformat_close_input, (AVFormatContext** context), (context))
VL_FFMPEG_CALL(int, av_find_best_stream,
               (AVFormatContext* context, enum AVMediaType type, int wanted, int related, const AVCodec** decoder,
                int flags),
               (context, type, wanted, related, decoder, flags), kMissing)
VL_FFMPEG_CALL(int, av_read_frame, (AVFormatContext* context, AVPacket* packet), (context, packet), kMissing)
VL_FFMPEG_CALL(int, av_seek_frame, (AVFormatContext* context, int stream, int64_t timestamp, int flags),
               (context, stream, timestamp, flags), kMissing)
VL_FFMPEG_CALL(struct SwsContext*, sws_getCachedContext,
               (struct SwsContext* context, int srcW, int srcH, enum AVPixelFormat srcFormat, int dstW, int dstH,
                enum AVPixelFormat dstFormat, int flags, SwsFilter* srcFilter, SwsFilter* dstFilter,
                const double* param),
               (context, srcW, srcH, srcFormat, dstW, dstH, dstFormat, flags, srcFilter, dstFilter, param), nullptr)
VL_FFMPEG_CALL(int, sws_scale,
               (struct SwsContext* context, const uint8_t* const srcSlice[], const int srcStride[], int srcSliceY,
                int srcSliceH, uint8_t* const dst[], const int dstStride[]),
               (context, srcSlice, srcStride, srcSliceY, srcSliceH, dst, dstStride), kMissing)
VL_FFMPEG_VOID_CALL(sws_freeContext, (struct SwsContext* context), (context))
VL_FFMPEG_VOID_CALL(av_channel_layout_default, (AVChannelLayout* layout, int channels), (layout, channels))
VL_FFMPEG_VOID_CALL(av_channel_layout_uninit, (AVChannelLayout* layout), (layout))
VL_FFMPEG_CALL(int, swr_alloc_set_opts2,
               (struct SwrContext** context, AVChannelLayout* outLayout, enum AVSampleFormat outFormat, int outRate,
                AVChannelLayout* inLayout, enum AVSampleFormat inFormat, int inRate, int logOffset, void* logContext),
               (context, outLayout, outFormat, outRate, inLayout, inFormat, inRate, logOffset, logContext), kMissing)
VL_FFMPEG_CALL(int, swr_init, (struct SwrContext* context), (context), kMissing)
VL_FFMPEG_CALL(int, swr_convert, (struct SwrContext* context, uint8_t** out, int outCount, const uint8_t** in, int inCount),
               (context, out, outCount, in, inCount), kMissing)
VL_FFMPEG_CALL(int, swr_get_out_samples, (struct SwrContext* context, int inSamples), (context, inSamples), kMissing)
VL_FFMPEG_VOID_CALL(swr_free, (struct SwrContext** context), (context))
// clang-format on
}
