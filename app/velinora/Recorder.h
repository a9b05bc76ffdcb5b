#pragma once
// --record: writes every input the game receives, with its frame, and every HTTP answer, after a
// header with the seed, the start time, the frame size, the settings and the player state the play
// started from. The run is on a fixed step of 1/60 s per frame so that it replays frame for frame.
#include <cstdint>
#include <memory>
#include <string>

#include "app/velinora/Recording.h"
#include "engine/backend/sdl/SdlInputSeam.h"
#include "engine/services/HttpClient.h"

namespace desktop {

class Recorder : public vl::SdlInputSeam {
  public:
    ~Recorder() override;
    bool open(const std::string& path, std::string& error);
    // Seeds the shared generator and writes the header. Call once the clock, the settings and the
    // data folder are in place and before the game is made.
    void begin(vl::Size frame);
    // A transport that hands each answer of `inner` to the game at the start of a frame, and writes
    // it with that frame.
    std::shared_ptr<vl::HttpTransport> wrap(std::shared_ptr<vl::HttpTransport> inner);
    // Writes the end line; `closed` when the player closed the window.
    void finish(bool closed = false);

    void frameStarted(vl::SdlBackend&) override { ++frame_; }
    void received(const vl::SdlInput& input) override;

    uint64_t frame() const { return frame_; }
    void writeAnswer(const vl::HttpResponse& response);

  private:
    RecordingWriter writer_;
    uint64_t frame_ = 0;
    bool finished_ = false;
};

}  // namespace desktop
