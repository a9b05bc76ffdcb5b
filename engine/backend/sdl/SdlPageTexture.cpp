#include "engine/backend/sdl/SdlPageTexture.h"

#include <algorithm>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace vl {
namespace {

// 255 / a as a multiplier of c << 8 whose high 16 bits are c * 255 / a (within one step, never
// above the exact value), for every alpha (0 for 0): a look-up and a multiply instead of a division.
struct Reciprocals {
    uint16_t ofAlpha[256] = {};
    Reciprocals() {
        for (uint32_t a = 1; a < 256; ++a) ofAlpha[a] = uint16_t((255u * 256u + a / 2) / a);
    }
};

const Reciprocals& reciprocals() {
    static const Reciprocals r;
    return r;
}

// A channel above its alpha is bad input: it comes out the brightest it can be.
inline uint32_t straight(uint32_t channel, uint32_t reciprocal) {
    return std::min<uint32_t>(255, (channel << 8) * reciprocal >> 16);
}

inline uint32_t straightPixel(uint32_t p, const uint16_t* ofAlpha) {
    uint32_t a = p >> 24, r = ofAlpha[a];
    if (a == 255) return p;
    return a << 24 | straight((p >> 16) & 0xff, r) << 16 | straight((p >> 8) & 0xff, r) << 8 |
           straight(p & 0xff, r);
}

#ifdef __SSE2__
// Four pixels at a time: pages are mostly opaque or clear, which pass as they are; the rest get
// their multipliers one a pixel and the arithmetic for all four channels at once.
void straightenFours(const uint32_t* from, uint32_t* to, int fours, const uint16_t* ofAlpha) {
    const __m128i alphaBits = _mm_set1_epi32(int(0xff000000u)), zero = _mm_setzero_si128();
    for (int i = 0; i < fours; ++i) {
        __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from) + i);
        __m128i alpha = _mm_and_si128(p, alphaBits);
        int opaque = _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, alphaBits));
        if (opaque == 0xffff) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to) + i, p);
            continue;
        }
        const uint32_t* four = from + 4 * i;
        uint16_t r0 = ofAlpha[four[0] >> 24], r1 = ofAlpha[four[1] >> 24], r2 = ofAlpha[four[2] >> 24],
                 r3 = ofAlpha[four[3] >> 24];
        __m128i low = _mm_slli_epi16(_mm_unpacklo_epi8(p, zero), 8);  // pixels 0 and 1, c << 8
        __m128i high = _mm_slli_epi16(_mm_unpackhi_epi8(p, zero), 8);
        low = _mm_mulhi_epu16(low, _mm_set_epi16(short(r1), short(r1), short(r1), short(r1), short(r0),
                                                 short(r0), short(r0), short(r0)));
        high = _mm_mulhi_epu16(high, _mm_set_epi16(short(r3), short(r3), short(r3), short(r3), short(r2),
                                                   short(r2), short(r2), short(r2)));
        __m128i colours = _mm_andnot_si128(alphaBits, _mm_packus_epi16(low, high));
        // Opaque pixels keep their colours as they are (the multiplier rounds 255 / 255 down).
        __m128i opaqueMask = _mm_cmpeq_epi32(alpha, alphaBits);
        colours = _mm_or_si128(_mm_and_si128(opaqueMask, p), _mm_andnot_si128(opaqueMask, colours));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to) + i, _mm_or_si128(alpha, colours));
    }
}
#endif

}  // namespace

void unpremultiplyRow(const uint32_t* from, uint32_t* to, int width, bool premultiplied) {
    if (!premultiplied) {
        for (int x = 0; x < width; ++x) to[x] = from[x] | 0xff000000u;
        return;
    }
    const uint16_t* ofAlpha = reciprocals().ofAlpha;
    int done = 0;
#ifdef __SSE2__
    straightenFours(from, to, width / 4, ofAlpha);
    done = width / 4 * 4;
#endif
    for (int x = done; x < width; ++x) to[x] = straightPixel(from[x], ofAlpha);
}

SdlPageTexture::~SdlPageTexture() {
    drop();
}

void SdlPageTexture::drop() {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    filled_ = false;
    contentId_ = 0;
}

bool SdlPageTexture::ensureTexture(SDL_Renderer* renderer, int width, int height) {
    if (texture_ && width == width_ && height == height_) return true;
    drop();
    width_ = width;
    height_ = height;
    last_.assign(size_t(width) * size_t(height), 0);
    texture_ =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!texture_) return false;
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
    return true;
}

bool SdlPageTexture::copy(SDL_Renderer* renderer, int width, int height, const SDL_Rect& area,
                          const uint8_t* pixels, int stride, bool premultiplied) {
    if (width <= 0 || height <= 0 || !ensureTexture(renderer, width, height)) return false;
    SDL_Rect whole{0, 0, width, height}, clipped;
    if (!SDL_IntersectRect(&area, &whole, &clipped)) return true;
    const int dx = clipped.x - area.x, dy = clipped.y - area.y;
    auto source = [&](int y) {
        return reinterpret_cast<const uint32_t*>(pixels + size_t(y + dy) * size_t(stride)) + dx;
    };
    auto last = [&](int y) { return last_.data() + size_t(clipped.y + y) * size_t(width) + clipped.x; };
    const size_t rowBytes = size_t(clipped.w) * 4;
    // The rows that changed since the last copy (all of them the first time).
    int first = 0, end = clipped.h;
    if (filled_) {
        while (first < end && std::memcmp(source(first), last(first), rowBytes) == 0) ++first;
        while (end > first && std::memcmp(source(end - 1), last(end - 1), rowBytes) == 0) --end;
        if (first == end) return true;
    }
    SDL_Rect rows{clipped.x, clipped.y + first, clipped.w, end - first};
    void* locked = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, &rows, &locked, &pitch) != 0) return false;
    for (int y = first; y < end; ++y) {
        std::memcpy(last(y), source(y), rowBytes);
        auto* out =
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked) + size_t(y - first) * size_t(pitch));
        unpremultiplyRow(source(y), out, clipped.w, premultiplied);
    }
    SDL_UnlockTexture(texture_);
    filled_ = true;
    contentId_ = 0;
    return true;
}

}  // namespace vl
