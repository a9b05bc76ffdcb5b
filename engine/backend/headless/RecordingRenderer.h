#pragma once
// The headless renderer: draws nothing, records what would be drawn, with clipping applied, so
// tests can ask what a player would see.
#include <string>
#include <vector>

#include "engine/core/Renderer.h"

namespace vl {

struct DrawCommand {
    enum class Kind { Image, Solid, Text } kind;
    std::string path;  // full path of the image or font; empty for solids
    Rect world;        // axis-aligned world box of what was drawn, before clipping
    Rect visible;      // the part left after clipping (zero size when clipped away)
    Color4B color;
    std::string text;  // the line, for text
};

class RecordingRenderer : public Renderer {
  public:
    void drawImage(const std::string& fullPath, const Rect& sourcePixels, const Affine& toWorld,
                   const Rect& rect, Color4B tint) override;
    void drawSolid(const Affine& toWorld, const Rect& rect, Color4B color) override;
    void drawText(const std::string& fontPath, float pixelSize, const std::string& utf8Line,
                  const Affine& toWorld, const Rect& rect, Color4B color) override;
    void pushClip(const Rect& worldRect) override;
    void popClip() override;
    void preloadImage(const std::string& fullPath) override { preloaded_.push_back(fullPath); }

    void clear() { commands_.clear(); }
    // Every image asked to be preloaded (full paths), in order; clear() keeps them.
    const std::vector<std::string>& preloaded() const { return preloaded_; }
    const std::vector<DrawCommand>& commands() const { return commands_; }
    // Visible area (world units squared) of images whose file name ends with `name`.
    float visibleAreaOf(const std::string& name) const;
    // Every text line drawn since clear(), in drawing order.
    std::vector<std::string> textsDrawn() const;

  private:
    std::vector<DrawCommand> commands_;
    std::vector<std::string> preloaded_;
    std::vector<Rect> clips_;
    void record(DrawCommand::Kind kind, const std::string& path, const Affine& toWorld, const Rect& rect,
                Color4B color, const std::string& text = "");
};

}  // namespace vl
