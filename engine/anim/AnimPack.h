#pragma once
// Our cell-animation pack. A pack is one JSON document; the file keeps the name the game asks for
// ("piece.ssbp" and so on) but the content is this format only:
//
//   {"format": "velinora-anim-1",
//    "fps": 30,                                   // frames per second of every animation (> 0)
//    "animations": {
//      "<animation>/<motion>": {
//        "frames": 24,                            // length of one pass, in frames (>= 0)
//        "parts": [                               // drawn in this order, later parts on top
//          {"name": "star", "image": "tap_star.png",
//           "w": 48, "h": 48,                     // size drawn, in design units; when absent, the
//                                                 // pixel size read from the PNG file
//           "keys": [{"f": 0, "x": 0, "y": 0, "sx": 1, "sy": 1, "r": 0, "a": 1}, ...]}]}}}
//
// A key sets the part's centre (x, y, relative to the player node's origin, y up), scale (sx, sy),
// rotation (r, degrees clockwise) and opacity (a, 0..1) at frame f. A missing field is 0 for x, y,
// r and 1 for sx, sy, a. Between two keys every value changes linearly; before the first key and
// after the last one the nearest key holds. A part without keys is not drawn.
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vl {

struct AnimKey {
    float frame = 0;
    float x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0, alpha = 1;
};

struct AnimPart {
    std::string name;
    std::string image;     // file name as written in the pack
    std::string fullPath;  // resolved through the search paths when the pack is loaded; "" = missing
    float width = 0, height = 0;
    std::vector<AnimKey> keys;  // sorted by frame
};

struct Animation {
    int frames = 0;
    std::vector<AnimPart> parts;
};

struct AnimPack {
    std::string name;  // the registry key: the file name without its extension
    float fps = 30;
    std::map<std::string, Animation> animations;

    const Animation* find(const std::string& animationName) const;
};

// Parses a pack document. Image files are not looked at here. On failure returns false and, if
// given, fills `error` with what was wrong.
bool parseAnimPack(const std::string& text, AnimPack& out, std::string* error = nullptr);

// The part's values at `frame` (see the interpolation rule above). `keys` must not be empty.
AnimKey sampleKeys(const std::vector<AnimKey>& keys, float frame);

}  // namespace vl
