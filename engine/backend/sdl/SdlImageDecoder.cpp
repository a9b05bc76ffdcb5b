/*
 * Loads image files into surfaces of the frame's format, on the calling thread through
 * decodeImage() or on one worker thread. request() queues a path, work() decodes it, and
 * takeFinished() or waitFor() hands over the results. The queue, the pending set and the results
 * are shared under one mutex, and one condition variable signals both new jobs and finished
 * images.
 */
#include "engine/backend/sdl/SdlImageDecoder.h"

#include <SDL_image.h>

#include <cmath>

namespace vl {
namespace {

// Expects 32-bit ARGB pixels, alpha in the top byte; rows are stepped by pitch since they may be
// padded.
bool allOpaque(SDL_Surface* surface) {
    for (int y = 0; y < surface->h; ++y) {
        const Uint32* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < surface->w; ++x)
            if ((row[x] & 0xFF000000u) != 0xFF000000u) return false;
    }
    return true;
}

}  // namespace

SDL_Surface* stretchImage(SDL_Surface* image, const SDL_Rect& source, int width, int height) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, kFrameFormat);
    if (!surface) return nullptr;
    SDL_Rect from = source;
    // Nearest only where bilinear cannot (a 1-pixel source).
    if (SDL_SoftStretchLinear(image, &from, surface, nullptr) != 0 &&
        SDL_SoftStretch(image, &from, surface, nullptr) != 0) {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return surface;
}

DecodedImage decodeImage(const std::string& path, float scaleX, float scaleY) {
    DecodedImage decoded;
    decoded.path = path;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        decoded.error = IMG_GetError();
        return decoded;
    }
    decoded.surface = SDL_ConvertSurfaceFormat(loaded, kFrameFormat, 0);
    SDL_FreeSurface(loaded);
    if (!decoded.surface) {
        decoded.error = SDL_GetError();
        return decoded;
    }
    decoded.opaque = allOpaque(decoded.surface);
    int w = decoded.surface->w, h = decoded.surface->h;
    // A mirrored (negative) scale needs the same size, hence fabs: 101 pixels at -0.5 give 50.5,
    // rounded to 51. Scale 0 gives size 0 and so no copy, and an unchanged size needs none.
    int width = int(std::lround(w * std::fabs(scaleX))), height = int(std::lround(h * std::fabs(scaleY)));
    if (width > 0 && height > 0 && (width != w || height != h))
        decoded.scaled = stretchImage(decoded.surface, SDL_Rect{0, 0, w, h}, width, height);
    return decoded;
}

SdlImageDecoder::~SdlImageDecoder() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    changed_.notify_all();
    // A decode in progress still ends up in finished_, so the surfaces are freed only after the
    // join.
    if (worker_.joinable()) worker_.join();
    for (DecodedImage& image : finished_) {
        SDL_FreeSurface(image.surface);
        SDL_FreeSurface(image.scaled);
    }
}

void SdlImageDecoder::request(const std::string& path, float scaleX, float scaleY) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A path already pending is not queued again, even at another scale: the first request's
        // scale holds until the result is taken.
        if (!pending_.insert(path).second) return;
        jobs_.push_back(Job{path, scaleX, scaleY});
    }
    if (!worker_.joinable()) worker_ = std::thread([this] { work(); });
    changed_.notify_all();
}

bool SdlImageDecoder::pending(const std::string& path) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return pending_.count(path) > 0;
}

std::vector<DecodedImage> SdlImageDecoder::takeFinished() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<DecodedImage> taken;
    taken.swap(finished_);
    for (const DecodedImage& image : taken) pending_.erase(image.path);
    return taken;
}

// `path` must be pending, or the wait has nothing to end it. Other finished images are handed over
// too.
std::vector<DecodedImage> SdlImageDecoder::waitFor(const std::string& path) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] {
        for (const DecodedImage& image : finished_)
            if (image.path == path) return true;
        return false;
    });
    std::vector<DecodedImage> taken;
    taken.swap(finished_);
    for (const DecodedImage& image : taken) pending_.erase(image.path);
    return taken;
}

void SdlImageDecoder::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (stopping_) return;
        Job job = jobs_.front();
        jobs_.pop_front();
        // Decoding runs unlocked, so the main thread can queue and collect meanwhile.
        lock.unlock();
        DecodedImage decoded = decodeImage(job.path, job.scaleX, job.scaleY);
        lock.lock();
        finished_.push_back(std::move(decoded));
        changed_.notify_all();
    }
}

}  // namespace vl
