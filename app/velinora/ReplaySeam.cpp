/*
 * Plays the recorded inputs and answers back into the running game. The seam counts the frames and
 * injects the inputs due at the start of each; the transport, polled by the main thread queue,
 * gives due answers to the requests waiting for them. Both go by the seam's frame and stop once
 * its divergence is set. The transport keeps references to the recording and the seam, so both
 * must outlive it.
 */
#include "app/velinora/ReplaySeam.h"

#include <cstdio>

#include "app/runtime/BuildInfo.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"

namespace desktop {
namespace {

std::string describe(const std::string& target) {
    return target.empty() ? "nothing" : target;
}

std::string place(vl::Vec2 p) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.1f, %.1f)", p.x, p.y);
    return text;
}

}  // namespace

std::string recordedBy(const Recording& recording) {
    const std::string by =
        recording.build.empty() ? "a build that did not record its id" : "build " + recording.build;
    return "recorded by " + by + "; this is build " + velinoraBuildId();
}

void ReplaySeam::diverge(const std::string& what) {
    if (!divergence_.empty()) return;
    divergence_ =
        "the replay no longer matches the recording at frame " + std::to_string(frame_) + ": " + what;
    // The builds are named only when they differ, as that may explain the mismatch.
    if (recording_.build != velinoraBuildId())
        divergence_ += " (" + recordedBy(recording_) + ", which may play differently)";
    vl::logError("replay", divergence_);
    if (backend_) backend_->requestQuit();
}

void ReplaySeam::frameStarted(vl::SdlBackend& backend) {
    backend_ = &backend;
    // A divergence while the game launched (before any frame) ends the replay at its first frame.
    if (diverged()) {
        backend.requestQuit();
        return;
    }
    ++frame_;
    const auto& inputs = recording_.inputs;
    // `<=` also takes inputs recorded at frame 0, since the count is already 1 at the first test.
    while (!diverged() && next_ < inputs.size() && inputs[next_].frame <= frame_) {
        const RecordedInput& rec = inputs[next_++];
        backend.inject(rec.input);
        if (rec.input.kind != vl::SdlInput::Kind::TouchBegan) continue;
        // Asked right after the injection, before another input can change the owner.
        std::string now = nodePath(vl::Director::getInstance()->getEventDispatcher()->getTouchOwner(0));
        if (now != rec.target)
            diverge("the touch at frame pixel " + place(rec.input.framePixel) + " went to " +
                    describe(rec.target) + " in the recording and goes to " + describe(now) + " now");
    }
    if (frame_ >= recording_.endFrame) backend.requestQuit();
}

ReplayTransport::ReplayTransport(const Recording& recording, ReplaySeam& seam)
    : recording_(recording), seam_(seam) {
    for (const RecordedAnswer& answer : recording_.answers) ++unclaimed_[answer.url];
    poller_ = vl::MainThreadQueue::getInstance().addFramePoller([this] { deliverDue(); });
}

ReplayTransport::~ReplayTransport() {
    // The poller holds `this`, so it must not outlive the transport.
    vl::MainThreadQueue::getInstance().removeFramePoller(poller_);
}

void ReplayTransport::send(const vl::HttpRequest& request, Done done) {
    // A URL the recording lacks gets a new entry of 0 and diverges like one that is used up: with
    // two answers recorded, the third request stops the replay.
    int& left = unclaimed_[request.url];
    if (left <= 0) {
        seam_.diverge("the game asks for " + request.url + ", which the recording has no answer for");
        return;  // never answered: the replay is stopping
    }
    --left;
    waiting_.push_back({request, std::move(done)});
}

void ReplayTransport::deliverDue() {
    const auto& answers = recording_.answers;
    while (!seam_.diverged() && next_ < answers.size() && answers[next_].frame <= seam_.frame()) {
        const RecordedAnswer& answer = answers[next_++];
        // Takes the oldest waiting request for the URL, so equal requests are answered in the
        // order they were sent.
        auto it = waiting_.begin();
        while (it != waiting_.end() && it->request.url != answer.url) ++it;
        if (it == waiting_.end()) {
            seam_.diverge("the recording answers " + answer.url + " here, but the game has not asked for it");
            return;
        }
        // Taken out before its callback runs, because that may send a new request, which changes
        // waiting_ and would leave `it` invalid.
        Waiting w = std::move(*it);
        waiting_.erase(it);
        vl::HttpResponse response;
        response.url = w.request.url;
        response.tag = w.request.tag;
        response.succeeded = answer.succeeded;
        response.statusCode = answer.status;
        response.body.assign(answer.body.begin(), answer.body.end());
        response.error = answer.error;
        w.done(std::move(response));
    }
}

}  // namespace desktop
