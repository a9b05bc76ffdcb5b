/*
 * Turns the stencil's box into a world-space clip rectangle that is pushed before the children are
 * drawn and popped after them. The stencil is held outside the child list, so enter, exit and
 * cleanup are forwarded to it by hand, with isRunning() checks that keep enter and exit paired.
 */
#include "engine/ui/ClippingNode.h"

#include "engine/core/Log.h"
#include "engine/core/Renderer.h"
#include "engine/ui/LayerColor.h"

namespace vl {

ClippingNode* ClippingNode::create(Node* stencil) {
    auto* node = make<ClippingNode>();
    node->setStencil(stencil);
    return node;
}

ClippingNode::~ClippingNode() {
    if (stencil_ && stencil_->isRunning()) stencil_->onExit();
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil_ == stencil) return;
    if (stencil_ && stencil_->isRunning()) stencil_->onExit();
    stencil_ = stencil;
    // The stencil's actions and timers run while the clipping node is on screen.
    if (stencil_ && isRunning()) stencil_->onEnter();
}

void ClippingNode::setInverted(bool inverted) {
    if (inverted) logWarning("clipping", "inverted stencils are not supported; clipping stays normal");
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (stencil_ && !stencil_->isRunning()) stencil_->onEnter();
}

void ClippingNode::onExit() {
    if (stencil_ && stencil_->isRunning()) stencil_->onExit();
    Node::onExit();
}

void ClippingNode::cleanup() {
    if (stencil_) stencil_->cleanup();
    Node::cleanup();
}

// Needs a stencil, so both callers ask hasClipRect() first. A subclass that answers true there
// without a stencil must override this too.
Rect ClippingNode::clipRectFor(const Affine& toWorld) const {
    Rect local;
    if (auto* drawn = dynamic_cast<DrawNode*>(stencil_.get())) {
        local = drawn->getDrawnBounds();
    } else {
        const Size& s = stencil_->getContentSize();
        local = Rect(0, 0, s.width, s.height);
    }
    // The stencil's own transform applies first, then the node's: a box starting at (0, 0) in a
    // stencil moved by (10, 20), under a node moved by (200, 0), starts at (210, 20).
    return (toWorld * stencil_->getNodeToParentTransform()).applyToRect(local);
}

Rect ClippingNode::getClipWorldRect() const {
    if (!hasClipRect()) return Rect();
    return clipRectFor(getNodeToWorldTransform());
}

void ClippingNode::beforeChildren(Renderer& renderer, const Affine& toWorld) {
    pushed_ = hasClipRect();  // the stencil is never drawn, so its own visibility does not matter
    if (pushed_) renderer.pushClip(clipRectFor(toWorld));
}

void ClippingNode::afterChildren(Renderer& renderer, const Affine&) {
    // Goes by the remembered flag, not a new hasClipRect(), so push and pop stay balanced even if
    // the stencil changes while the children are drawn.
    if (pushed_) renderer.popClip();
    pushed_ = false;
}

}  // namespace vl
