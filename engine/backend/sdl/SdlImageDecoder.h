#pragma once
// Image files decoded into the frame's pixel format, and copies of them at a drawn size. Decoding,
// converting and scaling are surface work, which SDL allows off the main thread: images asked for
// ahead of their first draw are prepared on a worker thread, and the renderer makes their
// textures on the main thread from what comes back. Main-thread calls only (the worker is inside).
#include <SDL.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace vl {

// Pixel format of the frame texture: pictures kept in it are copied without conversion.
constexpr Uint32 kFrameFormat = SDL_PIXELFORMAT_ARGB8888;

struct DecodedImage {
    std::string path;
    SDL_Surface* surface = nullptr;  // in kFrameFormat; nullptr when the file cannot be read
    bool opaque = false;             // every pixel has full alpha
    SDL_Surface* scaled = nullptr;   // the whole image at the asked size, when one was asked
    std::string error;
};

// Decodes `path`; with a scale (not 0), its copy at the size that scale draws it too.
DecodedImage decodeImage(const std::string& path, float scaleX = 0, float scaleY = 0);
// `source` of `image` stretched to width x height, bilinear as SDL's own scaled copy; nullptr on failure.
SDL_Surface* stretchImage(SDL_Surface* image, const SDL_Rect& source, int width, int height);

class SdlImageDecoder {
  public:
    SdlImageDecoder() = default;
    ~SdlImageDecoder();
    SdlImageDecoder(const SdlImageDecoder&) = delete;
    SdlImageDecoder& operator=(const SdlImageDecoder&) = delete;

    // Queues `path`, with its copy at the size that `scaleX` x `scaleY` draws it (0: none).
    void request(const std::string& path, float scaleX, float scaleY);
    bool pending(const std::string& path) const;
    // What the worker has finished; the caller owns the surfaces.
    std::vector<DecodedImage> takeFinished();
    // Waits until the pending `path` is finished, then answers like takeFinished().
    std::vector<DecodedImage> waitFor(const std::string& path);

  private:
    struct Job {
        std::string path;
        float scaleX, scaleY;
    };
    void work();

    std::thread worker_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> jobs_;
    std::set<std::string> pending_;  // queued or being decoded, not yet taken
    std::vector<DecodedImage> finished_;
    bool stopping_ = false;
};

}  // namespace vl
