/*
 * Loads packs on request and shares them with players by key. addPack parses a file, resolves its
 * images and only then stores the pack, so findPack cannot hand out one that is half loaded. Both
 * pass names through keyFor, which is why a name with or without its extension reaches the same
 * entry. Warnings from loading and from players go through one set of keys already logged.
 */
#include "engine/anim/AnimPackRegistry.h"

#include <cstdint>
#include <vector>

#include "engine/core/Log.h"
#include "engine/services/FileUtils.h"

namespace vl {

namespace {

constexpr const char* kTag = "anim";

// Width and height from a PNG's header; false when the bytes are not a PNG.
bool pngPixelSize(const std::vector<char>& bytes, float& width, float& height) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // A PNG starts with 8 signature bytes, then the header chunk's length and type at 4 bytes
    // each, then width at 16 and height at 20, so 24 bytes are enough.
    if (bytes.size() < 24) return false;
    for (int i = 0; i < 8; ++i)
        if (static_cast<unsigned char>(bytes[i]) != kSignature[i]) return false;
    auto be32 = [&](size_t at) {
        uint32_t v = 0;
        // Without the cast, a signed char of 0x80 or more would extend its sign over the higher
        // bytes. Bytes 00 00 02 D0 give 720.
        for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    width = static_cast<float>(be32(16));
    height = static_cast<float>(be32(20));
    return true;
}

void resolveImages(AnimPack& pack, AnimPackRegistry& registry) {
    FileUtils& files = FileUtils::getInstance();
    for (auto& [name, animation] : pack.animations) {
        for (AnimPart& part : animation.parts) {
            part.fullPath = files.fullPathForFilename(part.image);
            if (part.fullPath.empty()) {
                registry.warnOnce("image:" + part.image,
                                  "pack " + pack.name + ": image not found: " + part.image);
                continue;
            }
            // The pack's size counts only if both sides are positive; otherwise the PNG's size
            // replaces both, even a side that was given.
            if (part.width > 0 && part.height > 0) continue;
            if (!pngPixelSize(files.getDataFromFile(part.fullPath), part.width, part.height)) {
                registry.warnOnce("size:" + part.image, "pack " + pack.name + ": no size for " + part.image);
                // An empty path makes the player skip the part, the same as for an image not
                // found.
                part.fullPath.clear();
            }
        }
    }
}

}  // namespace

AnimPackRegistry& AnimPackRegistry::getInstance() {
    static AnimPackRegistry registry;
    return registry;
}

std::string AnimPackRegistry::keyFor(const std::string& fileName) {
    // With no slash, find_last_of gives npos and adding 1 wraps to 0, which keeps the whole name.
    // "fx/tap_effect.ssbp" becomes "tap_effect"; a leading dot is not taken as the start of an
    // extension.
    std::string base = fileName.substr(fileName.find_last_of('/') + 1);
    size_t dot = base.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? base : base.substr(0, dot);
}

bool AnimPackRegistry::addPack(const std::string& fileName) {
    std::string key = keyFor(fileName);
    // The key holds no folder, so a file of the same base name elsewhere counts as already
    // registered.
    if (packs_.count(key)) return true;
    FileUtils& files = FileUtils::getInstance();
    if (!files.isFileExist(fileName)) {
        warnOnce("pack:" + key, "pack not found: " + fileName);
        return false;
    }
    auto pack = std::make_shared<AnimPack>();
    std::string error;
    if (!parseAnimPack(files.getStringFromFile(fileName), *pack, &error)) {
        warnOnce("pack:" + key, "pack " + fileName + " rejected: " + error);
        return false;
    }
    pack->name = key;
    resolveImages(*pack, *this);
    packs_[key] = pack;
    return true;
}

std::shared_ptr<const AnimPack> AnimPackRegistry::findPack(const std::string& name) const {
    auto it = packs_.find(keyFor(name));
    return it == packs_.end() ? nullptr : it->second;
}

// Players hold their own shared_ptr, so a pack in use outlives this call. Warnings logged before
// can appear again.
void AnimPackRegistry::removeAllPacks() {
    packs_.clear();
    warned_.clear();
}

void AnimPackRegistry::warnOnce(const std::string& key, const std::string& message) {
    if (warned_.insert(key).second) logWarning(kTag, message);
}

}  // namespace vl
