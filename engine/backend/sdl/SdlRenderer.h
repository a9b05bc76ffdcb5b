#pragma once
// The window's renderer: what nodes describe is recorded during the frame and drawn into the frame
// texture at its end, only where it changed since the last frame (see SdlDrawList).
// Images are decoded once through SDL2_image into the frame's own pixel format; a picture drawn
// scaled is copied from a cached copy already at its drawn size (made on first use, dropped when it
// has not been drawn for a while or when the frame's scale changes), so every picture is one
// unscaled copy, and opaque pictures are copied without blending. Turned pictures are rotated
// copies, sheared ones and solids SDL_RenderGeometry. Text lines are rasterised by the same font
// code the label measured with, at the size they cover on screen so they stay sharp, and kept
// while they are drawn (a line not drawn for a few seconds is dropped).
#include <SDL.h>

#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/backend/sdl/SdlDrawList.h"
#include "engine/backend/sdl/SdlImageDecoder.h"
#include "engine/core/Renderer.h"

namespace vl {

class SdlRenderer : public Renderer {
  public:
    explicit SdlRenderer(SDL_Renderer* renderer);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Starts a frame drawn into the renderer's current target: `worldToFrame` maps design units
    // (y up) to the target's pixels (y down).
    void beginFrame(const Affine& worldToFrame);
    // Ends a frame: draws what changed into the current target, drops what was not drawn for a while.
    void endFrame();
    // The next frame is drawn whole (the target's pixels were lost or changed by someone else).
    void redrawAll() { drawList_.forget(); }

    void drawImage(const std::string& fullPath, const Rect& sourcePixels, const Affine& toWorld,
                   const Rect& rect, Color4B tint) override;
    void drawSolid(const Affine& toWorld, const Rect& rect, Color4B color) override;
    void drawText(const std::string& fontPath, float pixelSize, const std::string& utf8Line,
                  const Affine& toWorld, const Rect& rect, Color4B color) override;
    void pushClip(const Rect& worldRect) override;
    void popClip() override;

    // A texture of the caller's (a movie picture, a web page) stretched over a world rectangle.
    // `contentId` names what its pixels show: the caller takes a new one from newContentId()
    // whenever it changes them, so an unchanged texture is not drawn again. `opaque`: drawn
    // without blending.
    void drawTexture(SDL_Texture* texture, uint64_t contentId, const Rect& world, Color4B tint,
                     bool opaque = false);
    uint64_t newContentId() { return nextId(); }
    SDL_Renderer* sdl() const { return renderer_; }
    // The current frame's map from design units to its pixels.
    const Affine& worldToFrame() const { return worldToFrame_; }

    // The image's texture (decoded on first use), nullptr when it cannot be read.
    SDL_Texture* texture(const std::string& fullPath);
    // Has an image decoded on the worker before it is first drawn, with its copy at the size the
    // current frame scale draws it unscaled; a frame that needs it sooner waits for it.
    void preloadImage(const std::string& fullPath) override;
    size_t cachedTextCount() const { return texts_.size(); }
    size_t cachedScaledCount() const { return scaled_.size(); }
    size_t cachedTurnedCount() const { return turned_.size(); }
    // Pixels drawn again by the last frame; 0 when nothing changed.
    long redrawnPixels() const { return drawList_.redrawnPixels(); }
    const std::vector<SDL_Rect>& lastDamage() const { return drawList_.lastDamage(); }

  private:
    // A decoded image. Its pixels are kept while they are needed (to make a scaled copy, to draw it
    // unscaled or turned) and decoded again when they are needed after a while without.
    struct Image {
        std::string path;
        SDL_Surface* surface = nullptr;  // the decoded pixels, in the frame's format
        SDL_Texture* texture = nullptr;  // made when it is first drawn unscaled or turned
        uint64_t id = 0;
        int width = 0, height = 0;
        bool opaque = false;
        uint64_t surfaceUsed = 0, textureUsed = 0;
        // Sizes it was drawn at, in this frame and the one before, and the last frame that drew
        // it at a size it had not been drawn at the frame before (a scale action is running).
        std::vector<std::pair<int, int>> sizes, previousSizes;
        uint64_t sizesFrame = 0, lastNewSize = 0;
        bool drawn = false;  // a picture decoded ahead keeps its pixels until its first draw
    };
    // An image's part at a drawn size, mirrored as drawn.
    struct ScaledKey {
        uint64_t image;
        int x, y, w, h, width, height, flip;
        bool operator<(const ScaledKey& o) const {
            return std::tie(image, x, y, w, h, width, height, flip) <
                   std::tie(o.image, o.x, o.y, o.w, o.h, o.width, o.height, o.flip);
        }
    };
    struct Scaled {
        SDL_Texture* texture = nullptr;
        uint64_t id = 0;
        uint64_t firstUsed = 0, lastUsed = 0;
        long bytes = 0;
        bool pinned = false;  // made ahead of its first draw: kept until then
    };
    struct TextEntry {
        SDL_Texture* texture = nullptr;
        uint64_t id = 0;
        int width = 0, height = 0;
        uint64_t lastUsed = 0;
    };
    using TextKey = std::tuple<std::string, int, std::string>;
    // A texture's part turned by an angle (in steps of kAngleSteps a degree) at a drawn size.
    struct TurnedKey {
        uint64_t texture;
        int x, y, w, h, width, height, angle, flip;
        bool operator<(const TurnedKey& o) const {
            return std::tie(texture, x, y, w, h, width, height, angle, flip) <
                   std::tie(o.texture, o.x, o.y, o.w, o.h, o.width, o.height, o.angle, o.flip);
        }
    };

    Image* image(const std::string& fullPath);
    // The image's pixels, decoded again if they were let go; false when the file is gone.
    bool pixels(Image& image);
    // Keeps what the decoder made: the images, and their copies at the current frame scale.
    void adopt(std::vector<DecodedImage> decoded);
    SDL_Texture* unscaledTexture(Image& image);
    Scaled* scaledCopy(Image& image, const SDL_Rect& source, int width, int height, int flip);
    bool hasScaledCopy(const Image& image, const SDL_Rect& source, int width, int height, int flip) const;
    // Notes the size the image is drawn at; true when it is a size new since the last frame while
    // the image was already changing size then.
    bool passingSize(Image& image, int width, int height);
    // `exact`: the copy is unscaled, so drawing it cut to a damaged rectangle changes no pixel.
    void recordCopy(SDL_Texture* texture, uint64_t id, const SDL_Rect* source, const SDL_Rect& dest,
                    Color4B tint, bool opaque, bool exact);
    void recordQuad(SDL_Texture* texture, uint64_t id, const Affine& toFrame, const Rect& rect,
                    const SDL_FPoint uv[4], Color4B color);
    // Records a texture as one rotated, scaled copy when the transform has no shear; false otherwise.
    bool recordTurned(SDL_Texture* texture, uint64_t id, const SDL_Rect* source, const Affine& toFrame,
                      const Rect& rect, Color4B color);
    // The turned copy for `key`, made by SDL's rotation on first use, or nullptr.
    Scaled* turnedCopy(SDL_Texture* texture, const SDL_Rect* source, const TurnedKey& key);
    // Fills a new copy's entry with its texture, a new id and its size, counted into `budgetBytes`.
    Scaled& keepCopy(Scaled& copy, SDL_Texture* texture, int width, int height, long& budgetBytes);
    void dropTurnedCopies(bool all);
    void clipCommand(SdlDrawCommand& command) const;
    void dropScaledCopies();
    void forgetImages();
    void applyClip();
    void dropUnused();
    void keepScaledCopiesInBudget();
    // A line rasterised at `size64` sixty-fourths of a pixel, the font's own unit.
    TextEntry* textTexture(const std::string& fontPath, int size64, const std::string& line);
    uint64_t nextId() { return ++lastId_; }

    SDL_Renderer* renderer_;
    Affine worldToFrame_;
    std::vector<Rect> clips_;  // in world units, each the intersection with the one below
    bool clippedAway_ = false;
    bool clipped_ = false;
    SDL_Rect clipPixels_{0, 0, 0, 0};
    uint64_t frame_ = 0;
    uint64_t filesGeneration_ = 0;  // FileUtils' generation the decoded images belong to
    uint64_t lastId_ = 0;
    float scaleX_ = 0, scaleY_ = 0;  // the frame scale the scaled copies were made for
    SDL_Texture* lastTarget_ = nullptr;
    SdlDrawList drawList_;
    std::unordered_map<std::string, Image> images_;
    std::unordered_map<std::string, bool> missingImages_;
    std::map<ScaledKey, Scaled> scaled_;
    long scaledBytes_ = 0;
    std::map<TextKey, TextEntry> texts_;
    std::map<TurnedKey, Scaled> turned_;
    long turnedBytes_ = 0;
    SdlImageDecoder decoder_;  // last: its worker stops before the rest goes
};

}  // namespace vl
