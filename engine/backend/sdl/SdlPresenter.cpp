/*
 * Each present() call works out where the frame lies in the window, then redraws everything,
 * copies only the damaged parts, or returns without drawing. whole_ forces the full redraw: the
 * event watch, a changed placement or presentWholeNextTime() sets it, and a finished present
 * clears it. Both drawing paths read the placement from shownAt_, so it is stored before either
 * runs.
 */
#include "engine/backend/sdl/SdlPresenter.h"

#include <algorithm>
#include <cmath>

namespace vl {
namespace {

bool sameRect(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

long area(const SDL_Rect& r) {
    return long(r.w) * long(r.h);
}

}  // namespace

SdlPresenter::SdlPresenter(SDL_Window* window, SDL_Renderer* renderer, bool software, Size frame)
    : window_(window), renderer_(renderer), software_(software), frame_(frame) {
    // SDL keeps this raw pointer and passes it back as events arrive, so the destructor must
    // remove the same callback and pointer pair.
    SDL_AddEventWatch(&SdlPresenter::watchWindow, this);
}

SdlPresenter::~SdlPresenter() {
    SDL_DelEventWatch(&SdlPresenter::watchWindow, this);
}

int SdlPresenter::watchWindow(void* self, SDL_Event* event) {
    auto* presenter = static_cast<SdlPresenter*>(self);
    if (event->type == SDL_WINDOWEVENT && event->window.windowID == SDL_GetWindowID(presenter->window_)) {
        switch (event->window.event) {
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                presenter->whole_ = true;
                break;
            default:
                break;
        }
    } else if (event->type == SDL_RENDER_TARGETS_RESET || event->type == SDL_RENDER_DEVICE_RESET) {
        presenter->whole_ = true;
    }
    return 0;
}

SDL_Rect SdlPresenter::fit() const {
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    // The smaller ratio keeps the whole frame visible: 1024 x 768 in a 1920 x 1080 output gives
    // min(1.875, 1.40625), so 1440 x 1080 at (240, 0).
    float scale = std::min(ow / frame_.width, oh / frame_.height);
    int w = int(frame_.width * scale), h = int(frame_.height * scale);
    return SDL_Rect{(ow - w) / 2, (oh - h) / 2, w, h};
}

void SdlPresenter::present(SDL_Texture* frame, const std::vector<SDL_Rect>& damage) {
    SDL_Rect fitted = fit();
    if (!sameRect(fitted, shownAt_)) whole_ = true;
    shownAt_ = fitted;
    if (whole_ || !software_) {
        if (!whole_ && damage.empty()) return;
        showWhole(frame);
    } else {
        if (damage.empty()) return;
        showParts(frame, damage);
    }
    whole_ = false;
    ++presents_;
}

void SdlPresenter::showWhole(SDL_Texture* frame) {
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    // Bars only where the frame leaves the window uncovered.
    if (shownAt_.x > 0 || shownAt_.y > 0 || shownAt_.w < ow || shownAt_.h < oh) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    SDL_RenderCopy(renderer_, frame, nullptr, &shownAt_);
    SDL_RenderPresent(renderer_);
    lastPixels_ = long(ow) * oh;
}

SDL_Rect SdlPresenter::toOutput(const SDL_Rect& r) const {
    float sx = shownAt_.w / frame_.width, sy = shownAt_.h / frame_.height;
    // At that placement, damage {100, 100, 10, 10} spans x 380.6 to 394.7, which rounds outward to
    // 380 and 395 and grows to 379 and 396.
    int x0 = int(std::floor(shownAt_.x + r.x * sx)) - 1, y0 = int(std::floor(shownAt_.y + r.y * sy)) - 1;
    int x1 = int(std::ceil(shownAt_.x + (r.x + r.w) * sx)) + 1,
        y1 = int(std::ceil(shownAt_.y + (r.y + r.h) * sy)) + 1;
    // Cutting to shownAt_ keeps the bars untouched; damage wholly outside the frame ends with a
    // zero width or height, which showParts() skips.
    x0 = std::max(x0, shownAt_.x), y0 = std::max(y0, shownAt_.y);
    x1 = std::min(x1, shownAt_.x + shownAt_.w), y1 = std::min(y1, shownAt_.y + shownAt_.h);
    return SDL_Rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

void SdlPresenter::showParts(SDL_Texture* frame, const std::vector<SDL_Rect>& damage) {
    std::vector<SDL_Rect> parts;
    lastPixels_ = 0;
    for (const SDL_Rect& r : damage) {
        SDL_Rect out = toOutput(r);
        if (out.w <= 0 || out.h <= 0) continue;
        // The whole frame scaled to its place, cut to the part: the scaler then reads and writes
        // only that part, and its pixels match a whole present's.
        SDL_RenderSetClipRect(renderer_, &out);
        SDL_RenderCopy(renderer_, frame, nullptr, &shownAt_);
        parts.push_back(out);
        lastPixels_ += area(out);
    }
    // The clip is renderer state and would otherwise cut whatever is drawn next.
    SDL_RenderSetClipRect(renderer_, nullptr);
    // SDL may batch the copies; they must reach the window surface before its rectangles are sent
    // to the display.
    SDL_RenderFlush(renderer_);
    if (!parts.empty()) SDL_UpdateWindowSurfaceRects(window_, parts.data(), int(parts.size()));
}

}  // namespace vl
