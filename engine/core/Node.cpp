/*
 * Keeps a tree of retained children and, through it, the running state, transforms, opacity and
 * drawing order, plus the timers, actions and listeners a node has with the Director's services.
 * addChild and detachChild link and unlink a child and, under a running parent, send it through
 * onEnter or onExit, which resume or pause those services for the whole subtree. Sorting is lazy:
 * changes only clear childrenSorted_, and the next getChildren, visit or walkInDrawOrder sorts.
 * Enter, exit and cleanup callbacks may change the tree, so their loops run over copies of the
 * child list.
 */
#include "engine/core/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Log.h"
#include "engine/core/Renderer.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"

namespace vl {

Node* Node::create() {
    return make<Node>();
}

// The services know this node by its address, so its registrations must go before the memory does.
// A child that someone else retains outlives this node, hence parent_ is cleared before the
// release.
Node::~Node() {
    Director* director = Director::getInstance();
    director->getEventDispatcher()->removeEventListenersForTarget(this);
    director->getScheduler()->unscheduleAllForTarget(this);
    director->getActionManager()->removeAllActionsFromTarget(this);
    for (Node* child : children_) {
        child->parent_ = nullptr;
        child->release();
    }
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child) {
        logWarning("node", "addChild: null child ignored");
        return;
    }
    if (child == this) {
        logWarning("node", "addChild: a node cannot be its own child");
        return;
    }
    if (child->parent_) {
        logWarning("node", "addChild: '" + child->name_ + "' already has a parent; not added again");
        return;
    }
    // The child has no parent at this point, so it can only match the root of this node's own
    // tree.
    for (Node* p = this; p; p = p->parent_) {
        if (p == child) {
            logWarning("node", "addChild: adding an ancestor would make a cycle; ignored");
            return;
        }
    }
    child->retain();
    child->parent_ = this;
    child->z_ = localZOrder;
    // A tag of -1 means none was given, and the child keeps the one it has.
    if (tag != -1) child->tag_ = tag;
    child->arrival_ = ++arrivalCounter_;
    children_.push_back(child);
    childrenSorted_ = false;
    // Comes last, so that onEnter already finds the parent, the scene and the final z-order in
    // place.
    if (running_) child->onEnter();
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    // Named before it is added, so onEnter can already use the name.
    if (child) child->name_ = name;
    addChild(child, localZOrder);
}

// Runs onExit and cleanup while the child is still linked, so overrides can reach the parent and
// the scene. If one of them removes the child itself, the second search finds nothing and the
// reference is not released twice.
void Node::detachChild(Node* child, size_t index, bool cleanup) {
    // Keep the child alive until it has left the tree and cleaned up.
    RefPtr<Node> keep(child);
    if (child->running_) child->onExit();
    if (cleanup) child->cleanup();
    // onExit or cleanup may have changed the list; find the child again.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    (void)index;
    children_.erase(it);
    child->parent_ = nullptr;
    child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    detachChild(child, static_cast<size_t>(it - children_.begin()), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
    // Each removal erases from children_, so the loop needs its own list. A child already taken
    // out by an earlier one's callback is no longer found and is skipped.
    std::vector<Node*> copy = children_;
    for (Node* child : copy) removeChild(child, cleanup);
}

// The parent's reference may be the last one, so the node may be gone when this returns.
void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

// Looks at direct children only; among duplicates the first in the list's current order wins.
Node* Node::getChildByTag(int tag) const {
    for (Node* child : children_)
        if (child->tag_ == tag) return child;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : children_)
        if (child->name_ == name) return child;
    return nullptr;
}

const std::vector<Node*>& Node::getChildren() const {
    sortChildren();
    return children_;
}

// Arrival numbers are unique within a parent and settle ties. Children with z 0, 1, 0 and arrivals
// 1, 2, 3 end up in arrival order 1, 3, 2.
void Node::sortChildren() const {
    if (childrenSorted_) return;
    std::stable_sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        return a->z_ != b->z_ ? a->z_ < b->z_ : a->arrival_ < b->arrival_;
    });
    childrenSorted_ = true;
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->parent_ != this) return;
    child->z_ = localZOrder;
    // A fresh arrival number puts the child after its siblings of equal z, even when its z does
    // not change.
    child->arrival_ = ++arrivalCounter_;
    childrenSorted_ = false;
}

void Node::setLocalZOrder(int z) {
    // Goes through the parent, whose list must be marked unsorted for the new z to take effect.
    if (parent_) {
        parent_->reorderChild(this, z);
    } else {
        z_ = z;
    }
}

// The root of the tree if it is a Scene, else nullptr, as for a subtree not yet attached to one.
Scene* Node::getScene() const {
    const Node* top = this;
    while (top->parent_) top = top->parent_;
    return dynamic_cast<Scene*>(const_cast<Node*>(top));
}

Affine Node::getNodeToParentTransform() const {
    // Clockwise-positive degrees in a y-up space turn by the negative mathematical angle.
    float radians = -rotation_ * static_cast<float>(M_PI) / 180.0f;
    float c = std::cos(radians), s = std::sin(radians);
    float ax = anchor_.x * contentSize_.width, ay = anchor_.y * contentSize_.height;
    Affine t;
    t.a = c * scaleX_;
    t.b = s * scaleX_;
    t.c = -s * scaleY_;
    t.d = c * scaleY_;
    // Shifts the origin so that the anchor point lands on position_. With size 100x50, anchor
    // (0.5, 0.5), scale 2, no rotation and position (300, 200), ax is 50 and ay 25, giving tx =
    // 300 - 100 = 200 and ty = 200 - 50 = 150.
    t.tx = position_.x - (t.a * ax + t.c * ay);
    t.ty = position_.y - (t.b * ax + t.d * ay);
    return t;
}

Affine Node::getNodeToWorldTransform() const {
    Affine t = getNodeToParentTransform();
    // Each ancestor multiplies from the left, so a point passes through the nearest parent first
    // and the root last.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform() * t;
    return t;
}

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyToRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

Rect Node::getWorldBoundingBox() const {
    return getNodeToWorldTransform().applyToRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

Vec2 Node::convertToWorldSpace(const Vec2& local) const {
    return getNodeToWorldTransform().apply(local);
}

Vec2 Node::convertToNodeSpace(const Vec2& world) const {
    return getNodeToWorldTransform().inverse().apply(world);
}

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_) return false;
    return true;
}

// Stays in floats and rounds once at the end, so deep trees do not gather rounding errors. 128
// under a parent of 128 gives 0.502 * 0.502 * 255, about 64.
uint8_t Node::getDisplayedOpacity() const {
    float o = opacity_ / 255.0f;
    for (const Node* p = parent_; p; p = p->parent_) o *= p->opacity_ / 255.0f;
    return static_cast<uint8_t>(std::lround(o * 255.0f));
}

void Node::onEnter() {
    running_ = true;
    resume();
    std::vector<Node*> copy = getChildren();
    for (Node* child : copy) {
        RefPtr<Node> keep(child);
        // An earlier sibling's onEnter may have moved this child away, or removed and added it
        // again, in which case addChild has already entered it.
        if (child->parent_ == this && !child->running_) child->onEnter();
    }
}

void Node::onExit() {
    pause();
    // Cleared before the children exit, so whatever their callbacks schedule on this node starts
    // paused.
    running_ = false;
    std::vector<Node*> copy = getChildren();
    for (Node* child : copy) {
        RefPtr<Node> keep(child);
        if (child->parent_ == this && child->running_) child->onExit();
    }
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(this);
    std::vector<Node*> copy = children_;
    for (Node* child : copy) child->cleanup();
}

void Node::schedule(const std::function<void(float)>& callback, float interval, const std::string& key) {
    schedule(callback, interval, Scheduler::kRepeatForever, 0.0f, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    // A node that is not running gets a paused timer; the resume in onEnter starts it. This lets
    // timers be set up before the node is on screen.
    Director::getInstance()->getScheduler()->schedule(callback, this, interval, repeat, delay, !running_,
                                                      key);
}

// Repeat 0 means one call and no further ones. As the interval is 0, the callback receives the
// frame's dt, not the delay.
void Node::scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key) {
    schedule(callback, 0.0f, 0, delay, key);
}

void Node::unschedule(const std::string& key) {
    Director::getInstance()->getScheduler()->unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const {
    return Director::getInstance()->getScheduler()->isScheduled(key, const_cast<Node*>(this));
}

void Node::scheduleUpdate() {
    // The lambda holds a bare this, which is why the destructor has to unschedule it. All nodes
    // share priority 0 and so update in the order they registered.
    Director::getInstance()->getScheduler()->scheduleUpdate(this, 0, !running_,
                                                            [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() {
    Director::getInstance()->getScheduler()->unscheduleUpdate(this);
}

void Node::unscheduleAllCallbacks() {
    Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
}

Action* Node::runAction(Action* action) {
    Director::getInstance()->getActionManager()->addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() {
    Director::getInstance()->getActionManager()->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    Director::getInstance()->getActionManager()->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    Director::getInstance()->getActionManager()->removeActionByTag(tag, this);
}

size_t Node::getNumberOfRunningActions() const {
    return Director::getInstance()->getActionManager()->getNumberOfRunningActionsInTarget(
        const_cast<Node*>(this));
}

void Node::pause() {
    Director* d = Director::getInstance();
    d->getScheduler()->pauseTarget(this);
    d->getActionManager()->pauseTarget(this);
    d->getEventDispatcher()->pauseEventListenersForTarget(this);
}

void Node::resume() {
    Director* d = Director::getInstance();
    d->getScheduler()->resumeTarget(this);
    d->getActionManager()->resumeTarget(this);
    d->getEventDispatcher()->resumeEventListenersForTarget(this);
}

// An invisible node hides its whole subtree. The two hooks enclose the node's own draw as well as
// its children, and no return lies between them, so a clip pushed in the first can be popped in
// the second.
void Node::visit(Renderer& renderer, const Affine& parentToWorld) {
    if (!visible_) return;
    Affine toWorld = parentToWorld * getNodeToParentTransform();
    beforeChildren(renderer, toWorld);
    sortChildren();
    std::vector<Node*> copy = children_;
    size_t i = 0;
    // The list is sorted, so the negative ones come first: with z -1, 0 and 2 the order is -1,
    // this node, 0, 2.
    for (; i < copy.size() && copy[i]->z_ < 0; ++i) copy[i]->visit(renderer, toWorld);
    draw(renderer, toWorld);
    for (; i < copy.size(); ++i) copy[i]->visit(renderer, toWorld);
    afterChildren(renderer, toWorld);
}

// Unlike visit, this includes invisible nodes. It walks the live lists without a copy, so fn must
// not add, remove or reorder children.
void Node::walkInDrawOrder(const std::function<void(Node*)>& fn) {
    sortChildren();
    size_t i = 0;
    for (; i < children_.size() && children_[i]->z_ < 0; ++i) children_[i]->walkInDrawOrder(fn);
    fn(this);
    for (; i < children_.size(); ++i) children_[i]->walkInDrawOrder(fn);
}

}  // namespace vl
