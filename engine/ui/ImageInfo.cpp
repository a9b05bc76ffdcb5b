/*
 * Measures PNG and JPEG files from their header bytes and remembers the sizes by name.
 * loadImageInfo() resolves a name to a path, readImageInfo() picks a reader by the file's first
 * byte, and the reader writes the size only once every check has passed. The remembered sizes and
 * the names already reported are function-local statics, shared without a lock, so callers have to
 * stay on one thread.
 */
#include "engine/ui/ImageInfo.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <set>
#include <unordered_map>

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Renderer.h"
#include "engine/services/FileUtils.h"

namespace vl {
namespace {

// Each byte is widened before its shift; a plain p[0] << 24 would be done in int and overflow for
// bytes from 0x80 up. The bytes 00 00 01 00 give 256.
uint32_t bigEndian32(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

uint16_t bigEndian16(const unsigned char* p) {
    return uint16_t((p[0] << 8) | p[1]);
}

// A short read counts as a failure, although `out` may by then be partly filled.
bool readExactly(std::ifstream& in, unsigned char* out, size_t count) {
    in.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(count));
    return static_cast<size_t>(in.gcount()) == count;
}

// Signature, then the first chunk must be IHDR (length 13): width and height follow its type.
bool readPngSize(std::ifstream& in, Size& out) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // 8 bytes of signature, then 4 each for chunk length, chunk type, width and height, hence the
    // offsets 8, 12, 16 and 20 below.
    unsigned char head[24];
    if (!readExactly(in, head, sizeof head)) return false;
    if (!std::equal(kSignature, kSignature + 8, head)) return false;
    if (bigEndian32(head + 8) != 13 || std::string(reinterpret_cast<char*>(head + 12), 4) != "IHDR")
        return false;
    uint32_t w = bigEndian32(head + 16), h = bigEndian32(head + 20);
    if (w == 0 || h == 0 || w > 0x7fffffff || h > 0x7fffffff) return false;
    out = Size(float(w), float(h));
    return true;
}

// Start-of-frame markers carry the size; C4 (Huffman tables), C8 (reserved) and CC (arithmetic
// conditioning) share the range but are not frames.
bool isStartOfFrame(unsigned char marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Walks from marker to marker until a frame header turns up. Each turn of the loop must start
// exactly on a 0xFF byte, so every branch that goes on has to consume its whole segment.
bool readJpegSize(std::ifstream& in, Size& out) {
    unsigned char soi[2];
    if (!readExactly(in, soi, 2) || soi[0] != 0xFF || soi[1] != 0xD8) return false;
    for (;;) {
        unsigned char byte;
        if (!readExactly(in, &byte, 1)) return false;
        if (byte != 0xFF) return false;
        unsigned char marker;
        do {  // any number of fill bytes may precede a marker
            if (!readExactly(in, &marker, 1)) return false;
        } while (marker == 0xFF);
        if (marker == 0xD9 || marker == 0xDA) return false;  // end of image or scan data before a frame
        // Reading a length after one of these would swallow the next marker.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // markers without a length
        unsigned char lengthBytes[2];
        if (!readExactly(in, lengthBytes, 2)) return false;
        uint16_t length = bigEndian16(lengthBytes);
        // The length counts its own two bytes, so a smaller value would make the seek below go
        // backwards. A length of 16 skips 14 bytes.
        if (length < 2) return false;
        if (isStartOfFrame(marker)) {
            unsigned char frame[5];  // precision, height, width
            // 7 is the two length bytes already read plus the five read here.
            if (length < 7 || !readExactly(in, frame, 5)) return false;
            uint16_t h = bigEndian16(frame + 1), w = bigEndian16(frame + 3);
            if (w == 0 || h == 0) return false;  // height 0 (set later by a DNL marker) is not supported
            out = Size(float(w), float(h));
            return true;
        }
        in.seekg(length - 2, std::ios::cur);
        if (!in) return false;
    }
}

}  // namespace

ImageInfo readImageInfo(const std::string& fullPath) {
    ImageInfo info;
    info.fullPath = fullPath;
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) return info;
    // peek() leaves the byte in the stream, so the reader still sees the whole signature. An empty
    // file gives end-of-file, which matches neither branch and leaves ok false.
    int first = in.peek();
    if (first == 0x89) {
        info.ok = readPngSize(in, info.pixels);
    } else if (first == 0xFF) {
        info.ok = readJpegSize(in, info.pixels);
    }
    if (!info.ok) info.pixels = Size();
    return info;
}

ImageInfo loadImageInfo(const std::string& name) {
    static std::set<std::string> reported;
    static std::unordered_map<std::string, ImageInfo> known;
    static uint64_t knownGeneration = 0;
    FileUtils& files = FileUtils::getInstance();
    // A new generation may resolve names differently, so the sizes go; `reported` stays, which
    // keeps a failure to one log line per run.
    if (knownGeneration != files.getGeneration()) {
        known.clear();
        knownGeneration = files.getGeneration();
    }
    if (auto it = known.find(name); it != known.end()) return it->second;
    std::string fullPath = files.fullPathForFilename(name);
    ImageInfo info = fullPath.empty() ? ImageInfo{} : readImageInfo(fullPath);
    // Only successes are kept: a failed name is resolved again at each call.
    if (info.ok) known.emplace(name, info);
    if (!info.ok && reported.insert(name).second) {
        logWarning("image", fullPath.empty() ? "image not found: \"" + name + "\""
                                             : "not a readable PNG or JPEG image: " + fullPath);
    }
    return info;
}

bool preloadImage(const std::string& name) {
    ImageInfo info = loadImageInfo(name);
    if (!info.ok) return false;
    // Without a renderer the result is still true, as it only says that the image can be measured.
    if (Renderer* renderer = Director::getInstance()->getRenderer()) renderer->preloadImage(info.fullPath);
    return true;
}

}  // namespace vl
