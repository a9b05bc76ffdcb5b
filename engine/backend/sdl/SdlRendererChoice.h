#pragma once
// Which SDL renderer draws the window. SDL's accelerated renderer pays off only on a real GPU: on a
// software rasteriser (Mesa's llvmpipe, softpipe, swrast) its OpenGL path costs a core or more for
// an idle window, where SDL's own software renderer costs a tenth of that.
#include <SDL.h>

namespace vl {

// True when an OpenGL renderer string names a rasteriser that runs on the CPU.
bool isSoftwareRasteriser(const char* glRenderer);

struct WindowRenderer {
    SDL_Renderer* renderer = nullptr;
    bool software = false;
};

// The renderer for a window: a driver chosen in the environment (SDL_RENDER_DRIVER) is kept; else
// the accelerated one when a GPU is there and its GL is not a software rasteriser; else software.
WindowRenderer createWindowRenderer(SDL_Window* window);

}  // namespace vl
