#pragma once
// A recorded play: the file that --record writes and --replay reads. One JSON object per line
// (docs/recording.md describes every line); the file is written as the play goes, so a run that
// crashes still leaves a recording of everything up to the crash.
#include <cstdint>
#include <fstream>
#include <istream>
#include <map>
#include <string>
#include <vector>

#include <picojson.h>

#include "engine/backend/sdl/SdlInputSeam.h"
#include "engine/services/HttpClient.h"
#include "engine/services/KeyValueStore.h"

namespace vl {
class Node;
}

namespace desktop {

constexpr int kRecordingVersion = 1;
// A week of play at 60 frames a second: a replay runs every frame up to its end, so an end far
// beyond any play would hold the replay for ever.
constexpr uint64_t kMaxRecordingFrames = 60ull * 60 * 60 * 24 * 7;
// Room for the largest answer the game takes (16 MB) written out as JSON.
constexpr size_t kMaxRecordingLineBytes = 40u << 20;

// An input with the frame in which the game received it. A touch's start also names the node that
// took it (empty when nothing did), so a replay can tell when the game no longer matches.
struct RecordedInput {
    uint64_t frame = 0;
    vl::SdlInput input;
    std::string target;
};

// An HTTP answer with the frame in which the game received it.
struct RecordedAnswer {
    uint64_t frame = 0;
    std::string url;
    bool succeeded = false;
    long status = 0;
    std::string body;
    std::string error;
};

struct Recording {
    std::string build;  // the build id of the game that recorded it; empty in older recordings
    uint32_t seed = 0;
    double start = 0;  // seconds since the epoch at frame 0
    vl::Size frame;    // the phone frame in pixels
    std::map<std::string, std::string> settings;
    std::vector<vl::KeyValueStore::Item> state;  // the player state at the start
    std::vector<RecordedInput> inputs;
    std::vector<RecordedAnswer> answers;
    uint64_t endFrame = 0;  // frames the play ran
    bool closed = false;    // the play ended with the window closed (the game's orderly end)
};

// Writes a recording line by line, each line flushed at once.
class RecordingWriter {
  public:
    bool open(const std::string& path, std::string& error);
    void writeHeader(const Recording& header);
    void write(const RecordedInput& input);
    void write(const RecordedAnswer& answer);
    void writeEnd(uint64_t frames, bool closed);

  private:
    std::ofstream out_;
    void line(const std::string& json);
    void frameLine(uint64_t frame, const std::string& what, const picojson::value& which,
                   picojson::object rest);
};

// Reads and checks a whole recording. On failure answers false with `error` naming the line. Every
// number is bounded (frames by kMaxRecordingFrames) and so is every line (kMaxRecordingLineBytes).
bool readRecording(const std::string& path, Recording& out, std::string& error);
// The same from a stream; `name` stands for the file in the messages.
bool readRecording(std::istream& in, const std::string& name, Recording& out, std::string& error);

// The name path of a node from its scene down: each step the node's name, or its class in angle
// brackets when it has none ("<vl::Scene>/<MainScene>/fotter_btn_1").
std::string nodePath(vl::Node* node);

}  // namespace desktop
