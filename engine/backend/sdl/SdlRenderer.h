#pragma once
// The window's renderer: draws what nodes describe into the frame texture, pictures as rotated
// copies and everything else (sheared pictures, solids) with SDL_RenderGeometry.
// Images are loaded once through SDL2_image and kept; text lines are rendered with SDL2_ttf from
// the font file the label measured, at the size they cover on screen so they stay sharp, and kept
// while they are drawn (a line not drawn for a few seconds is dropped).
#include <SDL.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Renderer.h"

typedef struct _TTF_Font TTF_Font;

namespace vl {

class SdlRenderer : public Renderer {
  public:
    explicit SdlRenderer(SDL_Renderer* renderer);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Starts a frame: `worldToFrame` maps design units (y up) to the target's pixels (y down).
    void beginFrame(const Affine& worldToFrame);
    // Ends a frame: drops text lines that were not drawn for a while.
    void endFrame();

    void drawImage(const std::string& fullPath, const Rect& sourcePixels, const Affine& toWorld,
                   const Rect& rect, Color4B tint) override;
    void drawSolid(const Affine& toWorld, const Rect& rect, Color4B color) override;
    void drawText(const std::string& fontPath, float pixelSize, const std::string& utf8Line,
                  const Affine& toWorld, const Rect& rect, Color4B color) override;
    void pushClip(const Rect& worldRect) override;
    void popClip() override;

    // A texture of the caller's (a movie picture) stretched over a world rectangle.
    void drawTexture(SDL_Texture* texture, const Rect& world, Color4B tint);
    SDL_Renderer* sdl() const { return renderer_; }

    // The image's texture (loaded on first use), nullptr when it cannot be read.
    SDL_Texture* texture(const std::string& fullPath);
    size_t cachedTextCount() const { return texts_.size(); }

  private:
    struct TextEntry {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        uint64_t lastUsed = 0;
    };
    using TextKey = std::tuple<std::string, int, std::string>;

    void drawQuad(SDL_Texture* texture, const Affine& toFrame, const Rect& rect, const SDL_FPoint uv[4],
                  Color4B color);
    // Draws a texture as one rotated, scaled copy when the transform has no shear; false otherwise.
    bool copyTexture(SDL_Texture* texture, const SDL_Rect* source, const Affine& toFrame, const Rect& rect,
                     Color4B color);
    void applyClip();
    TTF_Font* font(const std::string& path, int pixelSize);
    TextEntry* textTexture(const std::string& fontPath, int pixelSize, const std::string& line);

    SDL_Renderer* renderer_;
    Affine worldToFrame_;
    std::vector<Rect> clips_;  // in world units, each the intersection with the one below
    bool clippedAway_ = false;
    uint64_t frame_ = 0;
    std::map<std::string, SDL_Texture*> images_;
    std::map<std::string, bool> missingImages_;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
    std::map<TextKey, TextEntry> texts_;
};

}  // namespace vl
