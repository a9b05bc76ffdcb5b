/*
 * Fills solid rectangles in a node's own space. LayerColor splits its colour into the node's
 * colour and opacity and covers the content size, while DrawNode collects rectangles that keep
 * their own colours. Adding rectangles leaves a DrawNode's content size alone; getDrawnBounds()
 * tells their extent.
 */
#include "engine/ui/LayerColor.h"

#include <algorithm>

#include "engine/core/Director.h"
#include "engine/core/Renderer.h"

namespace vl {
namespace {

// The product is computed in int, so it cannot wrap: alpha 128 at opacity 128 gives 64.
Color4B withOpacity(const Color4B& c, uint8_t opacity) {
    return Color4B(c.r, c.g, c.b, uint8_t(c.a * opacity / 255));
}

}  // namespace

LayerColor* LayerColor::create(const Color4B& color) {
    // Read once, at creation; the layer does not follow a later change.
    Size visible = Director::getInstance()->getVisibleSize();
    return create(color, visible.width, visible.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* layer = make<LayerColor>();
    layer->setColor(Color3B(color.r, color.g, color.b));
    layer->setOpacity(color.a);
    layer->setContentSize(Size(width, height));
    return layer;
}

void LayerColor::draw(Renderer& renderer, const Affine& toWorld) {
    const Size& s = getContentSize();
    renderer.drawSolid(toWorld, Rect(0, 0, s.width, s.height), Color4B(getColor(), getDisplayedOpacity()));
}

DrawNode* DrawNode::create() {
    return make<DrawNode>();
}

void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4B& color) {
    // Sorting the corners keeps the size from going negative: (10, 5) to (2, 9) becomes origin (2,
    // 5), size 8 x 4.
    float x0 = std::min(origin.x, destination.x), y0 = std::min(origin.y, destination.y);
    float x1 = std::max(origin.x, destination.x), y1 = std::max(origin.y, destination.y);
    rects_.push_back({Rect(x0, y0, x1 - x0, y1 - y0), color});
}

Rect DrawNode::getDrawnBounds() const {
    if (rects_.empty()) return Rect();
    // Starting from the first rectangle instead of zeros keeps the point (0, 0) out of the union.
    float x0 = rects_[0].rect.getMinX(), y0 = rects_[0].rect.getMinY();
    float x1 = rects_[0].rect.getMaxX(), y1 = rects_[0].rect.getMaxY();
    for (const Filled& f : rects_) {
        x0 = std::min(x0, f.rect.getMinX()), y0 = std::min(y0, f.rect.getMinY());
        x1 = std::max(x1, f.rect.getMaxX()), y1 = std::max(y1, f.rect.getMaxY());
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

void DrawNode::draw(Renderer& renderer, const Affine& toWorld) {
    uint8_t opacity = getDisplayedOpacity();
    // Drawn in the order added; the node's own colour plays no part.
    for (const Filled& f : rects_) renderer.drawSolid(toWorld, f.rect, withOpacity(f.color, opacity));
}

}  // namespace vl
