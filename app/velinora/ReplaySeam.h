#pragma once
// What a replay puts in place of the player and the network: the recorded inputs handed to the
// backend at their frames, and the recorded HTTP answers handed to the game's requests. Either one
// stops the replay, naming the frame, where the game no longer matches the recording (a touch taken
// by another node than in the recording, a request without a recorded answer, an answer that finds
// no request).
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>

#include "app/velinora/Recording.h"
#include "engine/backend/sdl/SdlInputSeam.h"
#include "engine/services/HttpClient.h"

namespace desktop {

// "recorded by build X; this is build Y", for a recording of another build.
std::string recordedBy(const Recording& recording);

class ReplaySeam : public vl::SdlInputSeam {
  public:
    explicit ReplaySeam(const Recording& recording) : recording_(recording) {}

    void frameStarted(vl::SdlBackend& backend) override;
    bool takesLiveInput() const override { return false; }

    uint64_t frame() const { return frame_; }
    bool diverged() const { return !divergence_.empty(); }
    const std::string& divergence() const { return divergence_; }
    // Stops the replay at the current frame with `what` (the first divergence wins).
    void diverge(const std::string& what);

  private:
    const Recording& recording_;
    size_t next_ = 0;
    uint64_t frame_ = 0;
    std::string divergence_;
    vl::SdlBackend* backend_ = nullptr;
};

// Answers each request with the next recorded answer for its URL, in the frame it was recorded in.
class ReplayTransport : public vl::HttpTransport {
  public:
    ReplayTransport(const Recording& recording, ReplaySeam& seam);
    ~ReplayTransport() override;
    void send(const vl::HttpRequest& request, Done done) override;

  private:
    void deliverDue();
    struct Waiting {
        vl::HttpRequest request;
        Done done;
    };
    const Recording& recording_;
    ReplaySeam& seam_;
    size_t next_ = 0;                       // the next answer in recorded order
    std::map<std::string, int> unclaimed_;  // answers left per URL that no request has asked for yet
    std::deque<Waiting> waiting_;
    int poller_ = 0;
};

}  // namespace desktop
