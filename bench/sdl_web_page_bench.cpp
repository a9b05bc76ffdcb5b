// The engine's side of a real web page: copying a damaged 720 x 1010 page from GTK's premultiplied
// image into its SDL texture, every row changed (the worst case: an animation over the whole page).
// Compare with BM_FrameCopy in the same run:
//   velinora_bench --benchmark_filter='WebPageDamageCopy|FrameCopy'
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/backend/sdl/SdlBackend.h"
#include "engine/backend/sdl/SdlPageTexture.h"

namespace {

constexpr int kPageWidth = 720, kPageHeight = 1010;

// Two pictures of the page that differ in every pixel; translucent ones with every alpha.
std::vector<uint32_t> paintedPage(bool translucent, uint32_t shift) {
    std::vector<uint32_t> pixels(size_t(kPageWidth) * kPageHeight);
    for (int y = 0; y < kPageHeight; ++y)
        for (int x = 0; x < kPageWidth; ++x) {
            uint32_t a = translucent ? uint32_t(x + y + shift) & 0xff : 0xff;
            uint32_t c = (uint32_t(x * 7 + y * 3 + shift) & 0xff) * a / 255;  // premultiplied
            pixels[size_t(y) * kPageWidth + x] = a << 24 | c << 16 | (255 - c) * a / 255 << 8 | c / 2;
        }
    return pixels;
}

void BM_WebPageDamageCopy(benchmark::State& state) {
    vl::SdlBackendOptions options;
    options.frame = vl::Size(720, 1280);
    options.offscreen = true;
    auto backend = std::make_unique<vl::SdlBackend>(options);
    if (!backend->ok()) {
        state.SkipWithError(backend->error().c_str());
        return;
    }
    const bool translucent = state.range(0) != 0;
    const std::vector<uint32_t> pictures[2] = {paintedPage(translucent, 0), paintedPage(translucent, 1)};
    vl::SdlPageTexture page;
    const SDL_Rect whole{0, 0, kPageWidth, kPageHeight};
    int which = 0;
    for (auto _ : state) {
        const auto* pixels = reinterpret_cast<const uint8_t*>(pictures[which].data());
        if (!page.copy(backend->renderer().sdl(), kPageWidth, kPageHeight, whole, pixels, kPageWidth * 4,
                       true)) {
            state.SkipWithError(SDL_GetError());
            break;
        }
        which ^= 1;
    }
    state.SetLabel(translucent ? "translucent" : "opaque");
    page.drop();
}
BENCHMARK(BM_WebPageDamageCopy)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
