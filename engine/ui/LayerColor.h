#pragma once
// Solid rectangles: a colour layer fills its content size; a draw node holds any number of filled
// rectangles in its own space. Either can be the stencil of a clipping node.
#include <vector>

#include "engine/core/Node.h"

namespace vl {

class LayerColor : public Node {
  public:
    // Without a size the layer covers the visible area.
    static LayerColor* create(const Color4B& color = Color4B(0, 0, 0, 0));
    static LayerColor* create(const Color4B& color, float width, float height);
    void draw(Renderer& renderer, const Affine& toWorld) override;

    LayerColor() = default;
};

class DrawNode : public Node {
  public:
    static DrawNode* create();
    // Corners `origin` and `destination`, in either order.
    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4B& color);
    void clear() { rects_.clear(); }
    // The union of the rectangles (zero rect when there are none).
    Rect getDrawnBounds() const;
    void draw(Renderer& renderer, const Affine& toWorld) override;

    DrawNode() = default;

  private:
    struct Filled {
        Rect rect;
        Color4B color;
    };
    std::vector<Filled> rects_;
};

}  // namespace vl
