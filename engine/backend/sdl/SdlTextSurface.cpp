#include "engine/backend/sdl/SdlTextSurface.h"

#include "engine/ui/Font.h"
#include "engine/ui/TextLayout.h"

namespace vl {

SDL_Surface* renderTextLine(const std::string& fontPath, int pixelSize, const std::string& utf8Line) {
    Font* font = Font::get(fontPath);
    if (!font) return nullptr;
    Font::Bitmap line = font->rasterLine(decodeUtf8(utf8Line), float(pixelSize));
    if (line.width <= 0 || line.height <= 0) return nullptr;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, line.width, line.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return nullptr;
    for (int y = 0; y < line.height; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < line.width; ++x)
            row[x] = Uint32(line.coverage[size_t(y) * size_t(line.width) + size_t(x)]) << 24 | 0x00FFFFFFu;
    }
    return surface;
}

}  // namespace vl
