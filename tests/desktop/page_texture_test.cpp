// A web page's texture: GTK's premultiplied pixels become SDL's straight alpha, and only pixels that
// changed are converted and make the page draw again.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/backend/sdl/SdlPageTexture.h"

namespace {

// Straight alpha comes out within one step of the exact quotient in each channel.
::testing::AssertionResult withinAStep(uint32_t got, uint32_t want) {
    for (int shift = 0; shift < 32; shift += 8) {
        int g = int(got >> shift & 0xff), w = int(want >> shift & 0xff);
        if (std::abs(g - w) > 1) return ::testing::AssertionFailure() << std::hex << got << " for " << want;
    }
    return ::testing::AssertionSuccess();
}

// A software renderer drawing into a surface, so the texture can be read back exactly.
class PageTextureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        target_ = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer_ = SDL_CreateSoftwareRenderer(target_);
        ASSERT_NE(renderer_, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        page_.drop();
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(target_);
    }
    uint32_t shown(int x, int y) {
        SDL_SetTextureBlendMode(page_.texture(), SDL_BLENDMODE_NONE);
        SDL_RenderCopy(renderer_, page_.texture(), nullptr, nullptr);
        SDL_RenderFlush(renderer_);
        SDL_SetTextureBlendMode(page_.texture(), SDL_BLENDMODE_BLEND);
        return static_cast<uint32_t*>(target_->pixels)[y * target_->pitch / 4 + x];
    }
    bool copy(const SDL_Rect& area, bool premultiplied) {
        const uint8_t* first = reinterpret_cast<const uint8_t*>(painted_.data() + area.y * kWidth + area.x);
        return page_.copy(renderer_, kWidth, kHeight, area, first, kWidth * 4, premultiplied);
    }

    static constexpr int kWidth = 7, kHeight = 4;  // four pixels at once, then three one by one
    SDL_Surface* target_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    vl::SdlPageTexture page_;
    std::vector<uint32_t> painted_ = std::vector<uint32_t>(kWidth * kHeight, 0xff204060u);
};

TEST_F(PageTextureTest, PremultipliedPixelsBecomeStraightAlphaAndOpaqueOnesOpaque) {
    // what GTK painted, whether its image has alpha, what SDL gets
    struct Case {
        uint32_t painted;
        bool premultiplied;
        uint32_t shown;
    };
    const Case cases[] = {
        {0xff204060u, true, 0xff204060u},  // opaque: as it is
        {0x00000000u, true, 0x00000000u},  // transparent
        {0x80402010u, true, 0x80804020u},  // half: each channel doubled
        {0x40404040u, true, 0x40ffffffu},  // a channel above its alpha (bad input) is clamped
        {0x01010000u, true, 0x01ff0000u},
        {0x00123456u, false, 0xff123456u},  // no alpha in the image: opaque whatever the byte says
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.painted);
        page_.drop();
        painted_.assign(painted_.size(), c.painted);
        ASSERT_TRUE(copy(SDL_Rect{0, 0, kWidth, kHeight}, c.premultiplied));
        EXPECT_TRUE(withinAStep(shown(1, 2), c.shown));
        EXPECT_TRUE(withinAStep(shown(6, 2), c.shown));
    }
}

TEST_F(PageTextureTest, OnlyChangedPixelsMakeThePageDrawAgain) {
    ASSERT_TRUE(copy(SDL_Rect{0, 0, kWidth, kHeight}, true));
    page_.contentId() = 7;  // drawn
    // Damage with the same pixels: nothing to draw again.
    ASSERT_TRUE(copy(SDL_Rect{0, 0, kWidth, kHeight}, true));
    EXPECT_EQ(page_.contentId(), 7u);

    painted_[2 * kWidth + 5] = 0xff00ff00u;
    ASSERT_TRUE(copy(SDL_Rect{4, 1, 4, 3}, true));
    EXPECT_EQ(page_.contentId(), 0u) << "changed pixels: a new picture";
    EXPECT_EQ(shown(5, 2), 0xff00ff00u);
    EXPECT_EQ(shown(4, 2), 0xff204060u);
}

}  // namespace
