#pragma once
// What a backend draws. Nodes describe themselves in their own space plus the transform to the
// world (design units, y up); the backend maps the world to its pixels.
#include <string>

#include "engine/core/Types.h"

namespace vl {

class Renderer {
  public:
    virtual ~Renderer() = default;
    // An image file (full path) or a part of it (source rect in pixels, y down; empty = whole image)
    // stretched over `rect` of the node's space.
    virtual void drawImage(const std::string& fullPath, const Rect& sourcePixels, const Affine& toWorld,
                           const Rect& rect, Color4B tint) = 0;
    virtual void drawSolid(const Affine& toWorld, const Rect& rect, Color4B color) = 0;
    // One line of text already laid out by the label (which measured it with the same font file):
    // rendered from the font at `pixelSize` and placed over `rect` of the node's space.
    virtual void drawText(const std::string& fontPath, float pixelSize, const std::string& utf8Line,
                          const Affine& toWorld, const Rect& rect, Color4B color) = 0;
    // Clipping rectangles nest: what is drawn is cut to the intersection of all pushed rects.
    virtual void pushClip(const Rect& worldRect) = 0;
    virtual void popClip() = 0;
    // Prepares an image (full path) before its first draw, so that draw does not pay for decoding
    // it. A backend that draws nothing ignores it.
    virtual void preloadImage(const std::string& fullPath) { (void)fullPath; }
};

}  // namespace vl
