#pragma once
// A movie's pictures decoded and converted ahead on a worker thread, so a frame only uploads the
// picture due now. The worker opens the file and decodes the first pictures while a second thread
// decodes the whole sound track, then keeps a few pictures ready at the size they are drawn, with
// their times. FFmpeg is called only on the
// worker; the main thread asks for pictures and, when the one due now is not ready yet, waits for
// it rather than showing an older one, so what a frame shows never depends on the worker's speed.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/backend/sdl/SdlMovieSound.h"

struct AVFrame;

namespace vl {

// One picture ready to upload: rows of width * 4 bytes, B, G, R, A, shown from `time` (seconds
// from the movie's start).
struct MoviePicture {
    double time = 0;
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
};

// Opens FFmpeg's libraries if they are not open yet. Main thread, so what it logs is logged there.
void openFfmpegLibraries();

class MoviePictures {
  public:
    // Starts the worker on `path`. A mixer format with no rate: no sound track is decoded.
    // Pictures are converted at width x height until setOutputSize (0: as decoded).
    MoviePictures(std::string path, const MixerFormat& mixer, int width, int height);
    ~MoviePictures();  // stops the worker and waits for it

    // Waits until the movie is open, its sound decoded and its first pictures ready. False, with
    // the reason, when it cannot be played. `soundError` says why a playable movie has no sound.
    bool waitUntilOpen(std::string& error, std::string& soundError);
    // After waitUntilOpen: the decoded picture's size and the sound track (taken once).
    int sourceWidth() const { return sourceWidth_; }
    int sourceHeight() const { return sourceHeight_; }
    MovieSound takeSound();

    // The size pictures are drawn at: pictures not taken yet are converted again.
    void setOutputSize(int width, int height);
    // The last picture due at `seconds` when it is a new one, else nullptr. `ended` turns true
    // once the last picture has had its time.
    const MoviePicture* advanceTo(double seconds, bool& ended);
    // Back to the first picture; the one taken last stays until the next is due.
    void rewind();

  private:
    struct Entry {
        MoviePicture picture;
        AVFrame* source = nullptr;  // as decoded, kept to convert again at a new size
    };
    class Decoder;

    void run();
    bool decodeAhead(Decoder& decoder, std::unique_lock<std::mutex>& lock);
    void convertAgain(Decoder& decoder, std::unique_lock<std::mutex>& lock);
    bool hasStaleSize() const;
    bool wantsWork() const;
    void giveBack(Entry& entry);
    void freeSources();
    bool readyToStart() const;

    static constexpr size_t kAhead = 3;
    const std::string path_;
    const MixerFormat mixer_;

    mutable std::mutex mutex_;
    std::condition_variable workerWakes_, pictureReady_;
    // Guarded by mutex_.
    bool opened_ = false, failed_ = false, ended_ = false, rewind_ = false, quit_ = false;
    std::string error_, soundError_;
    MovieSound sound_;
    int sourceWidth_ = 0, sourceHeight_ = 0, wantWidth_ = 0, wantHeight_ = 0;
    double lastEnd_ = 0;
    uint64_t generation_ = 0;  // moves on at each rewind: pictures decoded before it are dropped
    std::deque<Entry> ready_;
    std::vector<AVFrame*> spentSources_;             // freed by the worker
    std::vector<std::vector<uint8_t>> spentPixels_;  // reused by the worker

    MoviePicture shown_;  // main thread only
    std::thread worker_;
};

}  // namespace vl
