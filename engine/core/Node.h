#pragma once
// The scene graph. A node owns (retains) its children; children are kept ordered by local z-order,
// ties in the order they were added. Positions are in the parent's space, y up; rotation is in
// degrees, clockwise positive; the anchor point is a fraction of the content size.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Action.h"
#include "engine/core/Ref.h"
#include "engine/core/Types.h"

namespace vl {

class Renderer;
class Scene;

class Node : public Ref {
  public:
    static Node* create();
    ~Node() override;

    // Tree
    virtual void addChild(Node* child, int localZOrder = 0, int tag = -1);
    void addChild(Node* child, int localZOrder, const std::string& name);
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    template <class T>
    T* getChildByName(const std::string& name) const {
        return dynamic_cast<T*>(getChildByName(name));
    }
    // Children in drawing order (z-order, then insertion order).
    const std::vector<Node*>& getChildren() const;
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    void reorderChild(Node* child, int localZOrder);
    Scene* getScene() const;

    // Identity
    const std::string& getName() const { return name_; }
    void setName(const std::string& name) { name_ = name; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    int getLocalZOrder() const { return z_; }
    void setLocalZOrder(int z);

    // Geometry
    virtual void setPosition(const Vec2& p) { position_ = p; }
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    virtual void setAnchorPoint(const Vec2& a) { anchor_ = a; }
    const Vec2& getAnchorPoint() const { return anchor_; }
    virtual void setContentSize(const Size& s) { contentSize_ = s; }
    const Size& getContentSize() const { return contentSize_; }
    void setScale(float s) { scaleX_ = scaleY_ = s; }
    void setScale(float sx, float sy) { scaleX_ = sx, scaleY_ = sy; }
    float getScale() const { return scaleX_; }
    void setScaleX(float s) { scaleX_ = s; }
    void setScaleY(float s) { scaleY_ = s; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    void setRotation(float degrees) { rotation_ = degrees; }
    float getRotation() const { return rotation_; }

    // The content rectangle in the parent's space, with anchor, scale and rotation applied.
    Rect getBoundingBox() const;
    Affine getNodeToParentTransform() const;
    Affine getNodeToWorldTransform() const;
    Vec2 convertToWorldSpace(const Vec2& local) const;
    Vec2 convertToNodeSpace(const Vec2& world) const;
    // The content rectangle in world space (the axis-aligned box around it).
    Rect getWorldBoundingBox() const;

    // Appearance
    virtual void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }
    // Visible itself and every ancestor visible.
    bool isVisibleInTree() const;
    virtual void setOpacity(uint8_t o) { opacity_ = o; }
    uint8_t getOpacity() const { return opacity_; }
    // Opacities multiply down the tree.
    uint8_t getDisplayedOpacity() const;
    virtual void setColor(const Color3B& c) { color_ = c; }
    const Color3B& getColor() const { return color_; }

    // Lifecycle: onEnter when the node joins a running scene (and when a scene above is popped),
    // onExit when it leaves (or a scene is pushed above). Subclasses call the base first.
    virtual void onEnter();
    virtual void onExit();
    bool isRunning() const { return running_; }
    // Stops actions and timers and removes event listeners, recursively.
    virtual void cleanup();

    // Timers and per-frame updates; paused while the node is not running.
    void schedule(const std::function<void(float)>& callback, float interval, const std::string& key);
    void schedule(const std::function<void(float)>& callback, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void scheduleUpdate();
    void unscheduleUpdate();
    void unscheduleAllCallbacks();
    virtual void update(float /*dt*/) {}

    // Actions
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    size_t getNumberOfRunningActions() const;

    // Pauses / resumes this node's timers, actions and event listeners (not its children's).
    void pause();
    void resume();

    // Drawing: children with z < 0, then this node, then the rest.
    virtual void visit(Renderer& renderer, const Affine& parentToWorld);
    virtual void draw(Renderer& /*renderer*/, const Affine& /*toWorld*/) {}

    // Calls fn for this node and every descendant in drawing order.
    void walkInDrawOrder(const std::function<void(Node*)>& fn);

  public:
    Node() = default;
    // Hook for clipping nodes: what a visit does around this node's subtree.
    virtual void beforeChildren(Renderer&, const Affine&) {}
    virtual void afterChildren(Renderer&, const Affine&) {}

  private:
    Node* parent_ = nullptr;
    mutable std::vector<Node*> children_;
    mutable bool childrenSorted_ = true;
    unsigned arrivalCounter_ = 0;
    unsigned arrival_ = 0;
    std::string name_;
    int tag_ = -1;
    int z_ = 0;
    Vec2 position_, anchor_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1, rotation_ = 0;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    Color3B color_;
    bool running_ = false;

    void detachChild(Node* child, size_t index, bool cleanup);
    void sortChildren() const;
};

}  // namespace vl
