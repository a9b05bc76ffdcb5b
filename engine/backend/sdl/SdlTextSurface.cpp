/*
 * Decodes the line, has the font rasterise it to one coverage byte per pixel and widens each byte
 * into a 32-bit pixel, giving up with nullptr at the first step that fails.
 */
#include "engine/backend/sdl/SdlTextSurface.h"

#include "engine/ui/Font.h"
#include "engine/ui/TextLayout.h"

namespace vl {

SDL_Surface* renderTextLine(const std::string& fontPath, float pixelSize, const std::string& utf8Line,
                            bool* tooLarge) {
    // Cleared before any return, so a missing font does not leave the caller's old value standing.
    if (tooLarge) *tooLarge = false;
    Font* font = Font::get(fontPath);
    if (!font) return nullptr;
    Font::Bitmap line = font->rasterLine(decodeUtf8(utf8Line), pixelSize);
    if (line.tooLarge && tooLarge) *tooLarge = true;
    if (line.width <= 0 || line.height <= 0) return nullptr;
    const size_t width = size_t(line.width), height = size_t(line.height);
    // The loops below index coverage by width and height without further bounds checks.
    if (line.coverage.size() != width * height) return nullptr;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, line.width, line.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return nullptr;
    // In size_t: a row's offset is beyond an int for a surface of more than 2 GB.
    const size_t pitch = size_t(surface->pitch);
    for (size_t y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * pitch);
        const unsigned char* coverage = line.coverage.data() + y * width;
        // Coverage 128 becomes 0x80FFFFFF; coverage 0 stays white, only fully transparent.
        for (size_t x = 0; x < width; ++x) row[x] = Uint32(coverage[x]) << 24 | 0x00FFFFFFu;
    }
    return surface;
}

}  // namespace vl
