#include "engine/ui/Widget.h"

#include "engine/core/Director.h"
#include "engine/ui/ClippingNode.h"

namespace vl {

Widget::Widget() : listener_(EventListenerTouchOneByOne::create()) {
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](Touch* t, Event*) { return onTouchBegan(t); };
    listener_->onTouchMoved = [this](Touch* t, Event*) { onTouchMoved(t); };
    listener_->onTouchEnded = [this](Touch* t, Event*) { onTouchEnded(t, false); };
    listener_->onTouchCancelled = [this](Touch* t, Event*) { onTouchEnded(t, true); };
}

Widget::~Widget() = default;

void Widget::onEnter() {
    Node::onEnter();
    // Registered here rather than at creation: a listener added to a node that is not running
    // starts paused, and a cleanup (removal from the tree) drops it; re-entering brings it back.
    if (!listener_->isRegistered())
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_,
                                                                                              this);
}

void Widget::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled) setHighlighted(false);
    onPressStateChanged();
}

void Widget::setSwallowTouches(bool swallow) {
    listener_->setSwallowTouches(swallow);
}

bool Widget::isSwallowTouches() const {
    return listener_->isSwallowTouches();
}

bool Widget::hitTest(const Vec2& world) const {
    Affine toWorld = getNodeToWorldTransform();
    // Scaled to nothing (a pop-in starting at 0): no area, and no inverse to map the touch with.
    if (toWorld.a * toWorld.d - toWorld.b * toWorld.c == 0) return false;
    Vec2 local = toWorld.inverse().apply(world);
    const Size& size = getContentSize();
    if (!Rect(0, 0, size.width, size.height).containsPoint(local)) return false;
    for (const Node* p = getParent(); p; p = p->getParent()) {
        auto* clip = dynamic_cast<const ClippingNode*>(p);
        if (clip && clip->hasClipRect() && !clip->getClipWorldRect().containsPoint(world)) return false;
    }
    return true;
}

bool Widget::onTouchBegan(Touch* touch) {
    if (!touchEnabled_ || !enabled_ || !isVisibleInTree() || !hitTest(touch->getLocation())) return false;
    RefPtr<Widget> keep(this);  // the callback may remove the widget
    tracking_ = true;
    setHighlighted(true);
    report(TouchEventType::BEGAN);
    return true;
}

void Widget::onTouchMoved(Touch* touch) {
    if (!tracking_) return;
    RefPtr<Widget> keep(this);
    setHighlighted(hitTest(touch->getLocation()));
    report(TouchEventType::MOVED);
}

void Widget::onTouchEnded(Touch* touch, bool cancelled) {
    if (!tracking_) return;
    RefPtr<Widget> keep(this);
    tracking_ = false;
    bool inside = !cancelled && enabled_ && hitTest(touch->getLocation());
    setHighlighted(false);
    report(inside ? TouchEventType::ENDED : TouchEventType::CANCELED);
    if (inside && clickCallback_) {
        auto click = clickCallback_;
        click(this);
    }
}

void Widget::setHighlighted(bool highlighted) {
    if (highlighted_ == highlighted) return;
    highlighted_ = highlighted;
    onPressStateChanged();
}

void Widget::report(TouchEventType type) {
    if (!touchCallback_) return;
    auto callback = touchCallback_;  // the callback may replace itself
    callback(this, type);
}

}  // namespace vl
