#pragma once
// Base of the widgets that take touches (buttons, image views). A touch is taken when it begins
// inside the widget (and inside every clipping ancestor), while the widget is visible, enabled and
// touch enabled. The callback then sees BEGAN, MOVED for every move, and at the end ENDED only when
// the finger lifts inside; lifting outside or a cancelled touch gives CANCELED.
#include <functional>

#include "engine/core/Event.h"
#include "engine/core/Node.h"

namespace vl {

class Widget : public Node {
  public:
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
    using TouchCallback = std::function<void(Ref* sender, TouchEventType type)>;

    ~Widget() override;

    void addTouchEventListener(const TouchCallback& callback) { touchCallback_ = callback; }
    // Called on ENDED only.
    void addClickEventListener(const std::function<void(Ref*)>& callback) { clickCallback_ = callback; }

    virtual void setTouchEnabled(bool enabled) { touchEnabled_ = enabled; }
    bool isTouchEnabled() const { return touchEnabled_; }
    // A disabled widget takes no touches (a button shows its disabled image).
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    // Whether a taken touch hides the touch from what lies below. On by default.
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const;
    // True from BEGAN while the finger is inside.
    bool isHighlighted() const { return highlighted_; }

    // `world` is inside the widget and inside the clip rects of its clipping ancestors.
    bool hitTest(const Vec2& world) const;

    void onEnter() override;

  protected:
    Widget();
    virtual void onPressStateChanged() {}

  private:
    RefPtr<EventListenerTouchOneByOne> listener_;
    TouchCallback touchCallback_;
    std::function<void(Ref*)> clickCallback_;
    bool touchEnabled_ = false;
    bool enabled_ = true;
    bool highlighted_ = false;
    bool tracking_ = false;

    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch, bool cancelled);
    void setHighlighted(bool highlighted);
    void report(TouchEventType type);
};

}  // namespace vl
