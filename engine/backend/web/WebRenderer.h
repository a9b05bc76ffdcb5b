#pragma once
// The renderer on the page's canvas (Canvas 2D): pictures decoded by the browser from their URLs,
// text lines rendered once with the web font at the pen positions the engine measured and kept as
// small canvases, clipping on the canvas's own state stack. The whole frame is drawn again each
// frame; what is not decoded yet is skipped until it is.
#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/core/Renderer.h"

namespace vl {

class WebRenderer : public Renderer {
  public:
    // `worldToCanvas` maps design units (y up) to canvas pixels (y down).
    void beginFrame(const Affine& worldToCanvas);
    void endFrame();

    void drawImage(const std::string& fullPath, const Rect& sourcePixels, const Affine& toWorld,
                   const Rect& rect, Color4B tint) override;
    void drawSolid(const Affine& toWorld, const Rect& rect, Color4B color) override;
    void drawText(const std::string& fontPath, float pixelSize, const std::string& utf8Line,
                  const Affine& toWorld, const Rect& rect, Color4B color) override;
    void pushClip(const Rect& worldRect) override;
    void popClip() override;
    void preloadImage(const std::string& fullPath) override { imageId(fullPath); }

    // Where a file of the assets is on the server: its path without the leading '/'.
    static std::string urlOf(const std::string& fullPath);
    size_t cachedTextLines() const { return texts_.size(); }

  private:
    struct TextLine {
        int id = 0;
        int width = 0, height = 0;  // pixels, at the size it was rendered
        uint64_t lastFrame = 0;
    };
    int imageId(const std::string& fullPath);
    const TextLine* textLine(const std::string& fontPath, int renderSize, const std::string& utf8Line,
                             Color4B color);
    void dropUnusedText();

    Affine worldToCanvas_;
    std::unordered_map<std::string, int> images_;
    std::unordered_map<std::string, TextLine> texts_;
    int nextId_ = 1;
    uint64_t frame_ = 0;
};

}  // namespace vl
