#pragma once
// Shows its children only inside the stencil's rectangle. The stencil is a node placed in the
// clipping node's space but not drawn: a colour layer or sprite clips to its content rect, a draw
// node to the union of its rectangles (non-rectangular stencils are not supported; their box is
// used). Without a stencil nothing is cut. Touches outside the rectangle do not reach widgets inside.
#include "engine/core/Node.h"

namespace vl {

class ClippingNode : public Node {
  public:
    static ClippingNode* create(Node* stencil = nullptr);
    ~ClippingNode() override;

    void setStencil(Node* stencil);
    Node* getStencil() const { return stencil_.get(); }
    // Inverted stencils (draw outside only) cannot be made from one rectangle: refused with a log line.
    void setInverted(bool inverted);
    bool isInverted() const { return false; }
    // Alpha testing has no meaning for rectangles; kept so callers can set it.
    void setAlphaThreshold(float threshold) { alphaThreshold_ = threshold; }
    float getAlphaThreshold() const { return alphaThreshold_; }

    virtual bool hasClipRect() const { return stencil_ != nullptr; }
    // The stencil's rectangle in world space, for the node as it stands in the tree.
    Rect getClipWorldRect() const;

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void beforeChildren(Renderer& renderer, const Affine& toWorld) override;
    void afterChildren(Renderer& renderer, const Affine& toWorld) override;

    ClippingNode() = default;

  private:
    RefPtr<Node> stencil_;
    float alphaThreshold_ = 1;
    bool pushed_ = false;  // whether this visit pushed a clip rect

  protected:
    // The clip rect in world space when the node itself is drawn with `toWorld`.
    virtual Rect clipRectFor(const Affine& toWorld) const;
};

}  // namespace vl
