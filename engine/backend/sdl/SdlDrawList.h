#pragma once
// One frame's draws, kept so the next frame redraws only what changed. Each command records what it
// draws (a texture by its content id, rectangles in frame pixels, colour, blending, clip). The
// commands that have no equal in the previous frame's list (matched in order) mark their pixels,
// before and after, as damaged; those rectangles are cleared and every command is drawn again
// cut to them. A pixel outside them is covered by the same commands in the same order as last
// frame, so it already holds what a full redraw would put there. While the same commands at the
// bottom of the list stay the same frame after frame and something above them keeps changing (an
// effect pulsing over a page), those bottom commands are drawn once into a backdrop, and a damaged
// area starts from a copy of it.
#include <SDL.h>

#include <cstdint>
#include <vector>

namespace vl {

struct SdlDrawCommand {
    enum class Kind : uint8_t { Copy, Rotated, Fill, Geometry };
    Kind kind = Kind::Copy;
    SDL_Texture* texture = nullptr;
    uint64_t textureId = 0;  // what the texture shows; a new id for new content
    bool wholeSource = true;
    SDL_Rect source{0, 0, 0, 0};
    SDL_Rect dest{0, 0, 0, 0};              // Copy, Fill
    SDL_FRect turnedDest{0, 0, 0, 0};       // Rotated
    double angle = 0;                       // Rotated
    SDL_RendererFlip flip = SDL_FLIP_NONE;  // Rotated
    SDL_Vertex vertices[4]{};               // Geometry
    SDL_Color color{255, 255, 255, 255};
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    bool clipped = false;
    SDL_Rect clip{0, 0, 0, 0};
    SDL_Rect bounds{0, 0, 0, 0};  // every pixel it may touch, clip applied
    // A scaled or turned copy is resampled by SDL relative to its cut: drawn cut to a damaged
    // rectangle it may differ from the uncut draw, so it is only ever drawn whole.
    bool cutsExactly = true;

    bool sameAs(const SdlDrawCommand& other) const;
};

class SdlDrawList {
  public:
    SdlDrawList() = default;
    ~SdlDrawList();
    SdlDrawList(const SdlDrawList&) = delete;
    SdlDrawList& operator=(const SdlDrawList&) = delete;

    // Starts a frame of `width` x `height` pixels; a different size, or forget(), redraws it whole.
    void begin(int width, int height);
    void forget() { whole_ = true; }
    void add(const SdlDrawCommand& command);

    // Draws the damage into the renderer's current target and keeps this frame's list for the next.
    void draw(SDL_Renderer* renderer);
    // Pixels cleared and drawn again by the last draw(); 0 when nothing changed.
    long redrawnPixels() const { return redrawnPixels_; }
    // The rectangles the last draw() redrew; empty when nothing changed.
    const std::vector<SDL_Rect>& lastDamage() const { return lastDamage_; }
    // How many commands the backdrop holds (0: none).
    size_t backdropCommands() const { return backdropCount_; }
    const std::vector<SdlDrawCommand>& commands() const { return current_; }

  private:
    std::vector<SDL_Rect> damage() const;
    void widenForWholeDraws(std::vector<SDL_Rect>& rects) const;
    void redraw(SDL_Renderer* renderer, const SDL_Rect& area) const;
    // Commands at the start of both lists that are the same.
    size_t sameHead() const;
    void keepBackdrop(SDL_Renderer* renderer, size_t head);
    void composeBackdrop(SDL_Renderer* renderer, size_t count);

    std::vector<SdlDrawCommand> previous_, current_;
    int width_ = 0, height_ = 0;
    bool whole_ = true;
    long redrawnPixels_ = 0;
    std::vector<SDL_Rect> lastDamage_;
    SDL_Texture* backdrop_ = nullptr;
    int backdropWidth_ = 0, backdropHeight_ = 0;
    size_t backdropCount_ = 0;
    size_t steadyHead_ = 0;  // the same head as in the frames counted here
    int steadyFrames_ = 0;   // frames in a row with that head and some damage
};

}  // namespace vl
