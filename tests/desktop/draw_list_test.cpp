// The draw list redraws only what changed between two frames, however many still draws lie
// between the changes and whatever the changed draws happen to look like.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "engine/backend/sdl/SdlDrawList.h"

namespace desktoptest {
namespace {

struct Fill {
    int x, y;
    Uint8 red = 200;
};

vl::SdlDrawCommand fillAt(const Fill& f) {
    vl::SdlDrawCommand c;
    c.kind = vl::SdlDrawCommand::Kind::Fill;
    c.dest = SDL_Rect{f.x, f.y, 10, 10};
    c.bounds = c.dest;
    c.color = SDL_Color{f.red, 0, 0, 255};
    return c;
}

// `count` still squares in a grid, between `first` and `last`.
std::vector<Fill> frameOf(Fill first, int count, Fill last) {
    std::vector<Fill> fills{first};
    for (int i = 0; i < count; ++i) fills.push_back(Fill{(i % 60) * 12, 40 + (i / 60) * 12});
    fills.push_back(last);
    return fills;
}

TEST(SdlDrawList, RedrawsOnlyTheChangedDrawsAroundAnyNumberOfStillOnes) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    const Fill a{0, 1200, 10}, b{100, 1200, 20}, c{200, 1200, 30};
    struct Case {
        const char* what;
        std::vector<Fill> before, after;
        long redrawn;  // pixels drawn again for `after`
    };
    const Case cases[] = {
        {"nothing changed", frameOf(a, 4000, b), frameOf(a, 4000, b), 0},
        {"both ends moved", frameOf(a, 4000, b), frameOf(b, 4000, c), 3 * 100},
        // The first draw now looks exactly like the last one did: matching it there would
        // leave every still square unmatched.
        {"the first became the old last", frameOf(a, 4000, b), frameOf(b, 4000, a), 2 * 100},
        {"one still square removed", frameOf(a, 4000, b),
         [&] {
             auto fills = frameOf(a, 4000, b);
             fills.erase(fills.begin() + 2000);
             return fills;
         }(),
         100},
    };
    for (const Case& test : cases) {
        vl::SdlDrawList list;
        for (const std::vector<Fill>* frame : {&test.before, &test.after}) {
            list.begin(720, 1280);
            for (const Fill& f : *frame) list.add(fillAt(f));
            list.draw(renderer);
        }
        EXPECT_EQ(list.redrawnPixels(), test.redrawn) << test.what;
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

// Still translucent squares under one that moves every frame: once they have stayed the same for
// a few frames they are drawn from a backdrop, and every frame still shows what drawing the whole
// list afresh shows.
TEST(SdlDrawList, ABackdropOfTheStillBottomDrawsWhatAWholeRedrawDraws) {
    auto surfaceAndRenderer = [] {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 200, 200, 32, SDL_PIXELFORMAT_ARGB8888);
        return std::make_pair(surface, SDL_CreateSoftwareRenderer(surface));
    };
    auto [surface, renderer] = surfaceAndRenderer();
    auto [freshSurface, freshRenderer] = surfaceAndRenderer();
    ASSERT_TRUE(renderer && freshRenderer) << SDL_GetError();
    auto frameAt = [](int step) {
        std::vector<vl::SdlDrawCommand> commands;
        for (int i = 0; i < 6; ++i) {
            vl::SdlDrawCommand c = fillAt(Fill{10 + i * 25, 20 + i * 15, Uint8(40 * i)});
            c.dest.w = c.dest.h = c.bounds.w = c.bounds.h = 60;
            c.color.a = 150;
            commands.push_back(c);
        }
        vl::SdlDrawCommand top = fillAt(Fill{20 + step * 7, 40 + step * 5, 250});
        top.dest.w = top.dest.h = top.bounds.w = top.bounds.h = 40;
        top.color = SDL_Color{30, 250, 90, 170};
        commands.push_back(top);
        return commands;
    };
    vl::SdlDrawList list;
    for (int step = 0; step < 10; ++step) {
        list.begin(200, 200);
        for (const auto& c : frameAt(step)) list.add(c);
        list.draw(renderer);
        vl::SdlDrawList whole;
        whole.begin(200, 200);
        for (const auto& c : frameAt(step)) whole.add(c);
        whole.draw(freshRenderer);
        SDL_RenderFlush(renderer);
        SDL_RenderFlush(freshRenderer);
        EXPECT_EQ(std::memcmp(surface->pixels, freshSurface->pixels, size_t(surface->pitch) * 200), 0)
            << "step " << step;
    }
    EXPECT_EQ(list.backdropCommands(), 6u) << "the still squares are drawn from a backdrop";
    SDL_DestroyRenderer(renderer);
    SDL_DestroyRenderer(freshRenderer);
    SDL_FreeSurface(surface);
    SDL_FreeSurface(freshSurface);
}

}  // namespace
}  // namespace desktoptest
