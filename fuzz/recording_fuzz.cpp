// Arbitrary bytes as a recorded play. A recording is taken whole or refused with a short message;
// one that is taken has its numbers within their bounds and its lines in frame order.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "app/velinora/Recording.h"
#include "engine/core/Log.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool muted =
        (vl::setLogSink([](vl::LogLevel, const std::string&, const std::string&) {}), true);
    (void)muted;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    desktop::Recording recording;
    std::string error;
    if (!desktop::readRecording(in, "fuzz.jsonl", recording, error)) {
        check(!error.empty() && error.size() < 512);
        return 0;
    }
    check(recording.endFrame <= desktop::kMaxRecordingFrames);
    check(recording.frame.width >= 1 && recording.frame.height >= 1);
    uint64_t last = 0;
    for (const desktop::RecordedInput& input : recording.inputs) {
        check(input.frame >= last && input.frame <= recording.endFrame);
        last = input.frame;
    }
    last = 0;
    for (const desktop::RecordedAnswer& answer : recording.answers) {
        check(answer.frame >= last && answer.frame <= recording.endFrame);
        check(answer.status >= 0 && answer.status <= 999);
        last = answer.frame;
    }
    return 0;
}
