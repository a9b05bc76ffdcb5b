/*
 * Turns the JSON text of a pack into an AnimPack and computes a part's values at a given frame.
 * parseAnimPack checks the head of the document, then each animation goes through parseAnimation,
 * its parts through parsePart and their keys through parseKeys. The first failure ends the whole
 * parse, with a message that says where in the pack it arose. Results are stored as parsing goes
 * on, so after a failure the target can hold part of a pack. The parse leaves keys sorted by
 * frame, and sampleKeys depends on that order for its binary search.
 */
#include "engine/anim/AnimPack.h"

#include <algorithm>

#include "engine/services/Json.h"

namespace vl {

namespace {

constexpr const char* kFormat = "velinora-anim-1";

// Takes the fallback whenever jsonGetNumber answers false, so an optional field never fails the
// pack.
float numberOr(const picojson::value& object, const char* key, float fallback) {
    double v;
    return jsonGetNumber(object, key, v) ? static_cast<float>(v) : fallback;
}

// Returns false in every case, so a caller can report and leave in one statement. A null `error`
// drops the message.
bool fail(std::string* error, const std::string& message) {
    if (error) *error = message;
    return false;
}

bool parseKeys(const picojson::value& keysValue, std::vector<AnimKey>& out, std::string* error,
               const std::string& where) {
    if (!keysValue.is<picojson::array>()) return fail(error, where + ": \"keys\" is not an array");
    for (const picojson::value& k : keysValue.get<picojson::array>()) {
        double f;
        if (!jsonGetNumber(k, "f", f)) return fail(error, where + ": a key without a numeric \"f\"");
        AnimKey key;
        key.frame = static_cast<float>(f);
        key.x = numberOr(k, "x", 0);
        key.y = numberOr(k, "y", 0);
        key.scaleX = numberOr(k, "sx", 1);
        key.scaleY = numberOr(k, "sy", 1);
        key.rotation = numberOr(k, "r", 0);
        // Opacity outside 0..1 is pulled in here, 1.5 becoming 1, because the player later scales
        // it by an 8-bit opacity and stores the product in a uint8_t.
        key.alpha = std::clamp(numberOr(k, "a", 1), 0.0f, 1.0f);
        out.push_back(key);
    }
    // The sort is stable, so keys on the same frame keep their document order. That allows a jump:
    // with keys at 0, 10, 10 and 20, values run up to the first 10 and continue from the second.
    std::stable_sort(out.begin(), out.end(),
                     [](const AnimKey& l, const AnimKey& r) { return l.frame < r.frame; });
    return true;
}

bool parsePart(const picojson::value& p, AnimPart& out, std::string* error, const std::string& where) {
    if (!p.is<picojson::object>()) return fail(error, where + ": a part is not an object");
    jsonGetString(p, "name", out.name);
    if (!jsonGetString(p, "image", out.image) || out.image.empty())
        return fail(error, where + ": a part without \"image\"");
    // A size left at 0 means "not given"; the registry then reads it from the image.
    out.width = numberOr(p, "w", 0);
    out.height = numberOr(p, "h", 0);
    const picojson::object& fields = p.get<picojson::object>();
    auto keys = fields.find("keys");
    // A part without keys is accepted and stays in the list.
    if (keys == fields.end()) return true;
    return parseKeys(keys->second, out.keys, error, where + "/" + out.name);
}

bool parseAnimation(const picojson::value& a, Animation& out, std::string* error, const std::string& where) {
    double frames;
    // The upper bound also keeps the cast to int in range. Fractions are cut off, so 24.9 gives
    // 24, and 0 is allowed.
    if (!jsonGetNumber(a, "frames", frames) || frames < 0 || frames > 1e6)
        return fail(error, where + ": \"frames\" is missing or out of range");
    out.frames = static_cast<int>(frames);
    // get<object>() needs a value that is an object; parseAnimPack checks this before it calls.
    const picojson::object& fields = a.get<picojson::object>();
    auto parts = fields.find("parts");
    if (parts == fields.end()) return true;
    if (!parts->second.is<picojson::array>()) return fail(error, where + ": \"parts\" is not an array");
    for (const picojson::value& p : parts->second.get<picojson::array>()) {
        AnimPart part;
        if (!parsePart(p, part, error, where)) return false;
        out.parts.push_back(std::move(part));
    }
    return true;
}

}  // namespace

// The pointer leads into the map, so it lives only as long as the pack does; a caller must hold
// the pack beside it.
const Animation* AnimPack::find(const std::string& animationName) const {
    auto it = animations.find(animationName);
    return it == animations.end() ? nullptr : &it->second;
}

bool parseAnimPack(const std::string& text, AnimPack& out, std::string* error) {
    picojson::value root;
    std::string jsonError;
    if (!parseJson(text, root, &jsonError)) return fail(error, "not JSON: " + jsonError);
    std::string format;
    if (!jsonGetString(root, "format", format) || format != kFormat)
        return fail(error, std::string("\"format\" is not \"") + kFormat + "\"");
    out.fps = numberOr(root, "fps", 30);
    // Written as a negation so that a NaN, which fails every comparison, is refused too.
    if (!(out.fps > 0 && out.fps <= 1000)) return fail(error, "\"fps\" out of range");
    const picojson::object& fields = root.get<picojson::object>();
    auto animations = fields.find("animations");
    if (animations == fields.end() || !animations->second.is<picojson::object>())
        return fail(error, "\"animations\" is not an object");
    for (const auto& [name, value] : animations->second.get<picojson::object>()) {
        if (!value.is<picojson::object>()) return fail(error, name + ": not an object");
        Animation animation;
        if (!parseAnimation(value, animation, error, name)) return false;
        out.animations[name] = std::move(animation);
    }
    return true;
}

AnimKey sampleKeys(const std::vector<AnimKey>& keys, float frame) {
    // These two returns handle frames outside the keys and a single key. Past them, the frame lies
    // strictly between the first and last key, so the search below finds neither begin() nor
    // end().
    if (frame <= keys.front().frame) return keys.front();
    if (frame >= keys.back().frame) return keys.back();
    // Finds the first key strictly after the frame, so b.frame > a.frame and the division cannot
    // be by zero. With x = 0 at frame 0 and x = 50 at frame 10, frame 4 gives t = 0.4 and x = 20.
    auto next = std::upper_bound(keys.begin(), keys.end(), frame,
                                 [](float f, const AnimKey& k) { return f < k.frame; });
    const AnimKey& b = *next;
    const AnimKey& a = *(next - 1);
    float t = (frame - a.frame) / (b.frame - a.frame);
    auto mix = [t](float from, float to) { return from + (to - from) * t; };
    AnimKey k;
    k.frame = frame;
    k.x = mix(a.x, b.x);
    k.y = mix(a.y, b.y);
    k.scaleX = mix(a.scaleX, b.scaleX);
    k.scaleY = mix(a.scaleY, b.scaleY);
    // Angles are mixed as plain numbers, not by the shortest turn: halfway from 350 to 10 is 180.
    k.rotation = mix(a.rotation, b.rotation);
    k.alpha = mix(a.alpha, b.alpha);
    return k;
}

}  // namespace vl
