#include "engine/backend/sdl/SdlRendererChoice.h"

#include <glob.h>

#include <cctype>
#include <cstring>
#include <string>

#include "engine/core/Log.h"

namespace vl {
namespace {

constexpr Uint32 kTargets = SDL_RENDERER_TARGETTEXTURE;
constexpr unsigned kGlRendererName = 0x1F01;  // GL_RENDERER

bool anyFile(const char* pattern) {
    glob_t found;
    bool any = glob(pattern, 0, nullptr, &found) == 0 && found.gl_pathc > 0;
    globfree(&found);
    return any;
}

// Without a render node nor a vendor's device, GL can only be a software rasteriser: no need to
// load a GL driver to find out.
bool gpuDevicePresent() {
    return anyFile("/dev/dri/renderD*") || anyFile("/dev/dri/card*") || anyFile("/dev/nvidia[0-9]*");
}

// The software renderer draws into the window's plain framebuffer; left alone SDL would back that
// framebuffer with an OpenGL texture, a GPU context the software renderer never needs.
SDL_Renderer* createSoftware(SDL_Window* window) {
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | kTargets);
}

bool isSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// The GL renderer string of an OpenGL renderer SDL just made (its context is current), or "".
std::string glRendererOf(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return "";
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(kGlRendererName) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : "";
}

}  // namespace

bool isSoftwareRasteriser(const char* glRenderer) {
    if (!glRenderer) return false;
    std::string name(glRenderer);
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    for (const char* cpu : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "lavapipe"})
        if (name.find(cpu) != std::string::npos) return true;
    return false;
}

WindowRenderer createWindowRenderer(SDL_Window* window) {
    WindowRenderer made;
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (asked && *asked) {
        if (SDL_strcasecmp(asked, "software") == 0)
            made.renderer = createSoftware(window);
        else
            made.renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | kTargets);
    } else if (gpuDevicePresent()) {
        made.renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | kTargets);
        std::string gl = made.renderer ? glRendererOf(made.renderer) : "";
        if (isSoftwareRasteriser(gl.c_str())) {
            log(LogLevel::Info, "sdl",
                "OpenGL runs on the CPU here (" + gl + "): the software renderer draws");
            SDL_DestroyRenderer(made.renderer);
            made.renderer = nullptr;
        }
    }
    if (!made.renderer) made.renderer = createSoftware(window);
    made.software = made.renderer && isSoftware(made.renderer);
    return made;
}

}  // namespace vl
