#pragma once
// --replay: plays a recording back frame for frame on the virtual clock, in a window or off-screen,
// from the recorded seed, start time, settings and player state, with the recorded HTTP answers in
// place of the network. The player's own input is ignored. When the game no longer matches the
// recording (a touch is taken by another node than in the recording, a request has no recorded
// answer, an answer finds no request) the replay stops and names the frame.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>

#include "app/velinora/Recording.h"
#include "engine/backend/sdl/SdlInputSeam.h"
#include "engine/services/HttpClient.h"

namespace desktop {

// Exit code of a replay that stopped where the game no longer matched the recording.
constexpr int kReplayDiverged = 3;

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

#include <functional>

#include "app/velinora/DesktopOptions.h"
#include "app/velinora/DesktopRunner.h"

namespace desktop {

// The whole replay of options.replay; answers the exit code (0 played to its end, 2 an unreadable
// recording or data folder, kReplayDiverged). The player state goes to options.dataDir, which must
// hold none yet, or to a temporary folder removed at the end.
int runReplay(const DesktopOptions& options, const AppFactory& makeApp, const std::string& assetsDir);

}  // namespace desktop
