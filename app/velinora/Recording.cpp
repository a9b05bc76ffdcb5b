/*
 * Turns a recorded play into lines of JSON and back. The writer puts out a header, then a line for
 * each input or answer with its frame, then an end line. The reader takes the lines in that order,
 * checks the fields it uses before converting them, and fills a Recording that the replay walks
 * through. Both sides share the table of input names and the tests of which kinds carry a place or
 * a key, so the format has to change on both at once. The path of a node is also built here, as
 * the text by which a replay compares who took a touch.
 */
#include "app/velinora/Recording.h"

#include <cxxabi.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <typeinfo>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/services/Json.h"

namespace desktop {
namespace {

using Kind = vl::SdlInput::Kind;

// The largest frame side a recording may ask for, as the --size flag allows.
constexpr double kMaxFrameSide = 8192;
// A touch is somewhere on or near the frame; far outside it is no touch a window gave.
constexpr double kMaxTouchDistance = 1.0e6;
// The start time, in the range the game's stored times (32-bit seconds) can hold.
constexpr double kLatestStart = 2147483647.0;

// One table for both directions: writing looks up by kind, reading searches by text. A kind
// missing here makes at() throw when it is written, and changing a text makes recordings that hold
// the old one unreadable.
const std::map<Kind, std::string>& kindNames() {
    static const std::map<Kind, std::string> names = {
        {Kind::TouchBegan, "touch_began"},
        {Kind::TouchMoved, "touch_moved"},
        {Kind::TouchEnded, "touch_ended"},
        {Kind::TouchCancelled, "touch_cancelled"},
        {Kind::KeyPressed, "key_pressed"},
        {Kind::KeyReleased, "key_released"},
        {Kind::Background, "background"},
        {Kind::Foreground, "foreground"},
        {Kind::Text, "text"},
        {Kind::DeleteBackward, "delete_backward"},
        {Kind::Scroll, "scroll"},
    };
    return names;
}

// The table is keyed by kind, so the text is searched for one entry at a time. `out` is left alone
// when nothing matches.
bool kindFromName(const std::string& name, Kind& out) {
    for (const auto& [kind, text] : kindNames())
        if (text == name) {
            out = kind;
            return true;
        }
    return false;
}

// The kinds whose line carries "x" and "y". The end or cancelling of a touch is written without a
// place, so on reading its framePixel keeps the default of SdlInput.
bool isTouchWithPlace(Kind kind) {
    return kind == Kind::TouchBegan || kind == Kind::TouchMoved || kind == Kind::Scroll;
}
bool isKey(Kind kind) {
    return kind == Kind::KeyPressed || kind == Kind::KeyReleased;
}

// Further than any wheel moves in one event (a notch is SdlBackend::kWheelNotch).
constexpr double kMaxScroll = 100000;

// Compares as doubles, so a fraction or a huge number from the file simply matches no key and is
// never converted. A key the game newly listens to must be added here, or recordings that hold it
// will not read.
bool knownKeyCode(double code) {
    for (vl::KeyCode known :
         {vl::KeyCode::Back, vl::KeyCode::Backspace, vl::KeyCode::Enter, vl::KeyCode::Space, vl::KeyCode::F5,
          vl::KeyCode::LeftArrow, vl::KeyCode::RightArrow, vl::KeyCode::PageUp, vl::KeyCode::PageDown})
        if (code == double(int(known))) return true;
    return false;
}

// Takes a double so that ints and floats convert here; given an int directly, the constructors of
// picojson::value would be ambiguous.
picojson::value number(double v) {
    return picojson::value(v);
}

// The run-time class of a node, for nodePath, which calls it only with a node that is not null. If
// demangling fails, the raw type name stands in.
std::string className(vl::Node* node) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(*node).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : typeid(*node).name();
    // The demangler allocates with malloc, so its buffer is freed here after the copy; after a
    // failure it is null, which free accepts.
    std::free(demangled);
    return name;
}

// Reads one line's object; the messages say what is wrong, the caller adds the line number.
class LineReader {
  public:
    // Keeps a reference, so the parsed value must outlive the reader. It must also be a JSON
    // object, which readRecording checks before it makes one.
    explicit LineReader(const picojson::value& v) : v_(v) {}
    bool has(const std::string& key) const { return v_.contains(key); }
    bool frame(uint64_t& out, std::string& error) const {
        double f = 0;
        // `!(f >= 0)` turns away NaN as well, which `f < 0` would let through. The limit comes to
        // 60 * 60 * 60 * 24 * 7 = 36288000 frames, so the cast below is exact.
        if (!vl::jsonGetNumber(v_, "frame", f) || !(f >= 0) || f > double(kMaxRecordingFrames) ||
            f != std::floor(f)) {
            error =
                "\"frame\" must be a whole number of frames from 0 to " + std::to_string(kMaxRecordingFrames);
            return false;
        }
        out = uint64_t(f);
        return true;
    }
    bool str(const std::string& key, std::string& out, std::string& error) const {
        if (vl::jsonGetString(v_, key, out)) return true;
        error = "\"" + key + "\" must be a string";
        return false;
    }
    bool num(const std::string& key, double& out, std::string& error) const {
        // Infinity and NaN are refused here, so callers need only compare ranges. On failure `out`
        // may already hold the refused number.
        if (vl::jsonGetNumber(v_, key, out) && std::isfinite(out)) return true;
        error = "\"" + key + "\" must be a number";
        return false;
    }
    // A number within [min, max], so that converting it is defined.
    bool num(const std::string& key, double min, double max, double& out, std::string& error) const {
        if (!num(key, out, error)) return false;
        if (out >= min && out <= max) return true;
        error = "\"" + key + "\" must be from " + vl::logExcerpt(std::to_string(min)) + " to " +
                vl::logExcerpt(std::to_string(max));
        return false;
    }
    const picojson::value& value() const { return v_; }

  private:
    const picojson::value& v_;
};

// A stored bool is "0" or "1", an int a 32-bit whole number, as the store writes them.
bool storableValue(const std::string& kind, const std::string& value) {
    // Expects `kind` to be one of the three known ones: whatever is neither bool nor int passes as
    // free text.
    if (kind == "bool") return value == "0" || value == "1";
    if (kind != "int") return true;
    // The longest 32-bit number, "-2147483648", has 11 characters. An empty text has to be refused
    // here, as strtoll would read it as 0 and stop at its end without complaint.
    if (value.empty() || value.size() > 11) return false;
    char* end = nullptr;
    // At most 11 characters cannot overflow a long long, so the range test below sees the true
    // number. "2147483648" fails that test by one, and "12a" fails because `end` stops at the 'a'.
    const long long number = std::strtoll(value.c_str(), &end, 10);
    return *end == '\0' && number >= INT32_MIN && number <= INT32_MAX;
}

// Checks the version before the other fields, so a file of another format is reported as such and
// not as one with a missing field. `out` is filled as the checks pass and may be half filled on
// failure.
bool readHeader(const LineReader& line, Recording& out, std::string& error) {
    double version = 0, seed = 0, width = 0, height = 0;
    if (!line.num("velinora_recording", version, error)) return false;
    if (version != kRecordingVersion) {
        // Named only when it is a plausible format number: int() of a huge one is undefined.
        const bool plausible = version == std::floor(version) && std::fabs(version) < 1.0e6;
        // Version 2 is reported as "recording format 2", while 1.5 gets the wording in brackets.
        error = "recording format " +
                (plausible ? std::to_string(int(version)) : std::string("(not a number of one)")) +
                " is not the one this game reads (" + std::to_string(kRecordingVersion) + ")";
        return false;
    }
    if (!line.num("seed", seed, error) || !line.num("start", 0, kLatestStart, out.start, error) ||
        !line.num("frame_width", width, error) || !line.num("frame_height", height, error))
        return false;
    // 4294967295 is the largest uint32_t, and a double holds every whole number up to it exactly,
    // so the cast below loses nothing.
    if (seed < 0 || seed > 4294967295.0 || seed != std::floor(seed)) {
        error = "\"seed\" must be a whole number from 0 to 4294967295";
        return false;
    }
    // A side of at least 1 is also what lets readRecording take a width of 0 as the sign that no
    // header was read.
    if (width < 1 || height < 1 || width > kMaxFrameSide || height > kMaxFrameSide ||
        width != std::floor(width) || height != std::floor(height)) {
        error = "the frame must be whole pixels from 1 to 8192 a side";
        return false;
    }
    out.seed = uint32_t(seed);
    out.frame = vl::Size(float(width), float(height));
    // A missing build is accepted and leaves `build` empty; one that is not a string is an error.
    if (line.value().contains("build") && !line.str("build", out.build, error)) return false;
    // get() answers a null value for a missing key, so a header without settings fails the same
    // check as one of the wrong type. The same goes for "state" below.
    const picojson::value& settings = line.value().get("settings");
    if (!settings.is<picojson::object>()) {
        error = "\"settings\" must be an object";
        return false;
    }
    for (const auto& [key, value] : settings.get<picojson::object>()) {
        if (!value.is<std::string>()) {
            error = "setting " + vl::logExcerpt(key) + " must be a string";
            return false;
        }
        out.settings[key] = value.get<std::string>();
    }
    const picojson::value& state = line.value().get("state");
    if (!state.is<picojson::array>()) {
        error = "\"state\" must be an array";
        return false;
    }
    for (const picojson::value& item : state.get<picojson::array>()) {
        std::string key, kind, value;
        if (!vl::jsonGetString(item, "key", key) || !vl::jsonGetString(item, "kind", kind) ||
            !vl::jsonGetString(item, "value", value) ||
            (kind != "bool" && kind != "int" && kind != "string")) {
            error = "a \"state\" entry needs a \"key\", a \"kind\" (bool, int or string) and a \"value\"";
            return false;
        }
        // Has to be settled here: restoreState converts the text without checking it again.
        if (!storableValue(kind, value)) {
            error = "the \"state\" value of " + vl::logExcerpt(key) + " is no " + kind + " the store holds";
            return false;
        }
        out.state.push_back({key, kind, value});
    }
    return true;
}

// Reads the fields its kind calls for, as write() puts them out, and ignores others. The input is
// added only at the end, so a refused line adds nothing to `out.inputs`.
bool readInput(const LineReader& line, uint64_t frame, Recording& out, std::string& error) {
    std::string name;
    if (!line.str("input", name, error)) return false;
    RecordedInput rec;
    rec.frame = frame;
    if (!kindFromName(name, rec.input.kind)) {
        error = "unknown input " + vl::logExcerpt(name);
        return false;
    }
    Kind kind = rec.input.kind;
    if (isTouchWithPlace(kind)) {
        double x = 0, y = 0;
        if (!line.num("x", -kMaxTouchDistance, kMaxTouchDistance, x, error) ||
            !line.num("y", -kMaxTouchDistance, kMaxTouchDistance, y, error))
            return false;
        rec.input.framePixel = vl::Vec2(float(x), float(y));
    }
    // The target must be there even when nothing took the touch; it is then an empty string, which
    // the replay compares like any other.
    if (kind == Kind::TouchBegan && !line.str("target", rec.target, error)) return false;
    if (isKey(kind)) {
        double code = 0;
        if (!line.num("key", code, error)) return false;
        // Must come before the cast to KeyCode, which is only meaningful for a listed code.
        if (!knownKeyCode(code)) {
            error = "key " + std::to_string(code) + " is none the game knows";
            return false;
        }
        rec.input.key = vl::KeyCode(int(code));
    }
    if (kind == Kind::Text && !line.str("text", rec.input.text, error)) return false;
    if (kind == Kind::Scroll) {
        double dy = 0;
        if (!line.num("dy", dy, error)) return false;
        if (std::abs(dy) > kMaxScroll) {
            error = "\"dy\" must be within " + std::to_string(int(kMaxScroll)) + " design units";
            return false;
        }
        rec.input.scroll = float(dy);
    }
    out.inputs.push_back(rec);
    return true;
}

// No field is optional: a failed answer still needs a "body" and a successful one an "error",
// though both may be empty strings.
bool readAnswer(const LineReader& line, uint64_t frame, Recording& out, std::string& error) {
    RecordedAnswer rec;
    rec.frame = frame;
    double status = 0;
    if (!line.str("http", rec.url, error) || !line.num("status", status, error) ||
        !line.str("body", rec.body, error) || !line.str("error", rec.error, error))
        return false;
    if (!vl::jsonGetBool(line.value(), "succeeded", rec.succeeded)) {
        error = "\"succeeded\" must be true or false";
        return false;
    }
    if (status < 0 || status > 999 || status != std::floor(status)) {
        error = "\"status\" must be an HTTP status from 0 to 999";
        return false;
    }
    rec.status = long(status);
    out.answers.push_back(rec);
    return true;
}

}  // namespace

// Truncates, so an earlier recording at this path is gone once the file opens. Binary mode keeps
// '\n' a single byte on every platform.
bool RecordingWriter::open(const std::string& path, std::string& error) {
    out_.open(path, std::ios::binary | std::ios::trunc);
    if (!out_) error = "cannot write the recording " + path;
    return bool(out_);
}

// `json` must hold no line break of its own, since the reader splits on '\n'. serialize() escapes
// those inside strings, so an answer's body of many lines still takes one.
void RecordingWriter::line(const std::string& json) {
    out_ << json << '\n';
    out_.flush();
}

// The frame goes first, then what the line is, so a reader can follow the play down the left edge.
void RecordingWriter::frameLine(uint64_t frame, const std::string& what, const picojson::value& which,
                                picojson::object rest) {
    // The key is written by hand in front, so it must leave the rest or it would appear twice.
    // `rest` is a copy, so this does not disturb `which`, which refers into the caller's own
    // object.
    rest.erase(what);
    std::string tail = picojson::value(rest).serialize();
    // Splices the rest on without its opening brace: {"x":1} adds a comma and "x":1}, while an
    // empty rest, "{}" with size 2, adds only the closing brace. The end of a play of 90 frames
    // reads {"frame":90,"end":true,"closed":false}.
    line("{\"frame\":" + std::to_string(frame) + ",\"" + what + "\":" + which.serialize() +
         (tail.size() > 2 ? "," : "") + tail.substr(1));
}

void RecordingWriter::writeHeader(const Recording& header) {
    picojson::object o;
    o["velinora_recording"] = number(kRecordingVersion);
    o["build"] = picojson::value(header.build);
    o["seed"] = number(header.seed);
    o["start"] = number(header.start);
    o["frame_width"] = number(header.frame.width);
    o["frame_height"] = number(header.frame.height);
    picojson::object settings;
    for (const auto& [key, value] : header.settings) settings[key] = picojson::value(value);
    o["settings"] = picojson::value(settings);
    picojson::array state;
    for (const auto& item : header.state) {
        picojson::object entry;
        entry["key"] = picojson::value(item.key);
        entry["kind"] = picojson::value(item.kind);
        entry["value"] = picojson::value(item.value);
        state.push_back(picojson::value(entry));
    }
    o["state"] = picojson::value(state);
    line(picojson::value(o).serialize());
}

// Frames must not go down from one call to the next, across inputs, answers and the end, or the
// reader refuses the file. Each condition here has its match in readInput.
void RecordingWriter::write(const RecordedInput& rec) {
    picojson::object o;
    Kind kind = rec.input.kind;
    o["input"] = picojson::value(kindNames().at(kind));
    if (isTouchWithPlace(kind)) {
        o["x"] = number(rec.input.framePixel.x);
        o["y"] = number(rec.input.framePixel.y);
    }
    if (kind == Kind::TouchBegan) o["target"] = picojson::value(rec.target);
    if (isKey(kind)) o["key"] = number(int(rec.input.key));
    if (kind == Kind::Text) o["text"] = picojson::value(rec.input.text);
    if (kind == Kind::Scroll) o["dy"] = number(rec.input.scroll);
    frameLine(rec.frame, "input", o["input"], o);
}

void RecordingWriter::write(const RecordedAnswer& rec) {
    picojson::object o;
    o["http"] = picojson::value(rec.url);
    o["succeeded"] = picojson::value(rec.succeeded);
    o["status"] = number(double(rec.status));
    o["body"] = picojson::value(rec.body);
    o["error"] = picojson::value(rec.error);
    frameLine(rec.frame, "http", o["http"], o);
}

// `frames` goes into the "frame" field and comes back as endFrame. Nothing may be written after
// it, as the reader accepts no line past the end.
void RecordingWriter::writeEnd(uint64_t frames, bool closed) {
    picojson::object rest;
    rest["closed"] = picojson::value(closed);
    frameLine(frames, "end", picojson::value(true), rest);
}

namespace {

// One line of at most `max` bytes (its '\n' not counted) into `out`; false at the end of the input
// or, with `tooLong` set, at a line longer than that (the rest of it unread).
bool readBoundedLine(std::istream& in, std::string& out, size_t max, bool& tooLong) {
    out.clear();
    tooLong = false;
    std::streambuf* buffer = in.rdbuf();
    // Reads from the buffer directly, which leaves the stream's own flags alone, so the end shows
    // only in the value returned. Bytes come as 0 to 255 and cannot be mistaken for EOF.
    int c = buffer ? buffer->sbumpc() : EOF;
    // The end right after a '\n' is not one more empty line. A last line without its '\n' is still
    // handed out, and the next call answers false.
    if (c == EOF) return false;
    for (; c != EOF && c != '\n'; c = buffer->sbumpc()) {
        // Tested before adding, so a line of exactly `max` bytes passes and `out` never grows past
        // it. With a `max` of 3, "abc" is read and "abcd" stops at the 'd'.
        if (out.size() == max) {
            tooLong = true;
            return false;
        }
        out.push_back(char(c));
    }
    return true;
}

}  // namespace

bool readRecording(const std::string& path, Recording& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the recording " + path;
        return false;
    }
    return readRecording(in, path, out, error);
}

bool readRecording(std::istream& in, const std::string& name, Recording& out, std::string& error) {
    const std::string& path = name;
    // Starts afresh, so nothing of an earlier recording stays behind, and the header check after
    // the loop can count on a width that only readHeader sets.
    out = Recording();
    std::string text;
    uint64_t lastFrame = 0;
    bool ended = false, tooLong = false;
    for (int number = 1;; ++number) {
        auto fail = [&](const std::string& why) {
            error = path + ":" + std::to_string(number) + ": " + why;
            return false;
        };
        if (!readBoundedLine(in, text, kMaxRecordingLineBytes, tooLong)) {
            if (tooLong)
                return fail("a line longer than " + std::to_string(kMaxRecordingLineBytes) +
                            " bytes, more than any recorded answer needs");
            break;
        }
        // Empty lines are skipped but counted, so messages give the line an editor shows. The
        // header must therefore stand on the first line itself.
        if (text.empty()) continue;
        if (ended) return fail("nothing may follow the end line");
        picojson::value v;
        std::string why;
        if (!vl::parseJson(text, v, &why) || !v.is<picojson::object>())
            return fail("not a JSON object: " + why);
        LineReader line(v);
        if (number == 1) {
            if (!readHeader(line, out, why)) return fail(why);
            continue;
        }
        uint64_t frame = 0;
        if (!line.frame(frame, why)) return fail(why);
        // Equal frames are fine, as one frame may hold several inputs: 5, 5, 7 passes and 5, 7, 6
        // fails at the 6. The replay relies on this order, since it walks inputs and answers with
        // an index that only moves forward.
        if (frame < lastFrame)
            return fail("frame " + std::to_string(frame) + " comes after frame " + std::to_string(lastFrame));
        lastFrame = frame;
        bool ok = true;
        if (line.has("input"))
            ok = readInput(line, frame, out, why);
        else if (line.has("http"))
            ok = readAnswer(line, frame, out, why);
        else if (line.has("end")) {
            ended = true;
            vl::jsonGetBool(v, "closed", out.closed);  // absent: not closed
        } else
            return fail("a line is an \"input\", an \"http\" answer or the \"end\"");
        if (!ok) return fail(why);
    }
    // Catches an empty file, and one whose first line was empty so that no line was read as the
    // header.
    if (out.frame.width <= 0) {
        error = path + ": no header line";
        return false;
    }
    // Without an end line (a run that crashed) the play ends with its last recorded frame.
    out.endFrame = lastFrame;
    return true;
}

// Walks from the node up to its root, putting each step in front of the path so far. A null node
// gives an empty path, the same as a recorded touch that nothing took. Siblings of the same name
// share a path, and renaming a node or an unnamed node's class changes it, which makes older
// recordings diverge there.
std::string nodePath(vl::Node* node) {
    std::string path;
    for (vl::Node* n = node; n; n = n->getParent()) {
        std::string step = n->getName().empty() ? "<" + className(n) + ">" : n->getName();
        path = path.empty() ? step : step + "/" + path;
    }
    return path;
}

}  // namespace desktop
