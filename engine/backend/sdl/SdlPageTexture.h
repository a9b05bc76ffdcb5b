#pragma once
// The texture of one real web page: GTK paints the page premultiplied (cairo's ARGB32) or opaque
// (RGB24), SDL blends straight alpha. A damaged area is compared with what was copied last, and only
// the rows whose pixels changed are converted, straight into the locked texture; the content id
// changes only then, so an unchanged page is not drawn again.
#include <SDL.h>

#include <cstdint>
#include <vector>

namespace vl {

class SdlPageTexture {
  public:
    SdlPageTexture() = default;
    ~SdlPageTexture();
    SdlPageTexture(const SdlPageTexture&) = delete;
    SdlPageTexture& operator=(const SdlPageTexture&) = delete;

    // `area` of a page of `width` x `height` pixels; `pixels` is its top-left pixel in GTK's image
    // with rows `stride` bytes apart. False when the texture could not be made or locked. The first
    // copy, and the first after a new size (a new texture), must be of the whole page.
    bool copy(SDL_Renderer* renderer, int width, int height, const SDL_Rect& area, const uint8_t* pixels,
              int stride, bool premultiplied);
    // The renderer is going: the texture goes with it (the next copy makes a new one).
    void drop();

    SDL_Texture* texture() const { return texture_; }
    bool filled() const { return filled_; }
    // Zero once the pixels changed: the drawer then takes a new id.
    uint64_t& contentId() { return contentId_; }

  private:
    bool ensureTexture(SDL_Renderer* renderer, int width, int height);

    SDL_Texture* texture_ = nullptr;
    int width_ = 0, height_ = 0;
    bool filled_ = false;
    uint64_t contentId_ = 0;
    std::vector<uint32_t> last_;  // what was copied, as GTK painted it, one word a pixel
};

// GTK's premultiplied words (or opaque ones) to SDL's straight-alpha ARGB8888, `width` pixels.
void unpremultiplyRow(const uint32_t* from, uint32_t* to, int width, bool premultiplied);

}  // namespace vl
