#pragma once
// Puts the frame texture on the window, scaled to fit it with bars around. A frame that redrew
// nothing is not presented. With the software renderer, whose window keeps its pixels between
// presents, only the damaged rectangles are scaled into the window and sent to the display; the
// accelerated renderer, whose back buffer is undefined after a present, shows the frame whole. The
// whole window is shown again after it was resized, exposed or shown.
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "engine/core/Types.h"

namespace vl {

class SdlPresenter {
  public:
    SdlPresenter(SDL_Window* window, SDL_Renderer* renderer, bool software, Size frame);
    ~SdlPresenter();
    SdlPresenter(const SdlPresenter&) = delete;
    SdlPresenter& operator=(const SdlPresenter&) = delete;

    // Shows `frame` where `damage` (frame pixels) changed since the last call.
    void present(SDL_Texture* frame, const std::vector<SDL_Rect>& damage);
    void presentWholeNextTime() { whole_ = true; }
    // Where the frame lies in the window's output pixels.
    const SDL_Rect& shownAt() const { return shownAt_; }
    // Presents made, and the output pixels they sent (for the tests and benchmarks).
    uint64_t presents() const { return presents_; }
    long lastPresentedPixels() const { return lastPixels_; }

  private:
    static int watchWindow(void* self, SDL_Event* event);
    SDL_Rect fit() const;
    // A frame rectangle in output pixels, grown by a pixel for the scaling filter's reach.
    SDL_Rect toOutput(const SDL_Rect& frameRect) const;
    void showWhole(SDL_Texture* frame);
    void showParts(SDL_Texture* frame, const std::vector<SDL_Rect>& damage);

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    bool software_;
    Size frame_;
    SDL_Rect shownAt_{0, 0, 0, 0};
    bool whole_ = true;
    uint64_t presents_ = 0;
    long lastPixels_ = 0;
};

}  // namespace vl
