#pragma once
// Pixel sizes of image files, read from the file's own header (PNG IHDR, JPEG start-of-frame), so
// a sprite is measured exactly like the backend that decodes it. No pixels are decoded here.
#include <string>

#include "engine/core/Types.h"

namespace vl {

struct ImageInfo {
    bool ok = false;
    Size pixels;
    std::string fullPath;
};

// Reads the size of the image at `fullPath` (already resolved). ok is false for a missing file, a
// format other than PNG or JPEG, or a header that is cut short or malformed.
ImageInfo readImageInfo(const std::string& fullPath);

// Resolves `name` through FileUtils and reads its size. The answer is remembered for as long as
// FileUtils remembers its look-ups, so a sprite made again every frame reads no file. A failure is
// logged once per name for the whole run, so a screen that asks for a missing picture every frame
// does not flood the log.
ImageInfo loadImageInfo(const std::string& name);

// Looks `name` up as a sprite would and asks the director's renderer to prepare it, so the
// screen that shows it later reads and decodes nothing. False when there is no such image.
bool preloadImage(const std::string& name);

}  // namespace vl
