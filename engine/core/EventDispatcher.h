#pragma once
// Delivers touches, keys and custom events. Listeners attached to a node are asked in drawing
// order from the top (higher z and later siblings first) and only while their node is running;
// fixed-priority listeners below 0 come before them and those above 0 after them.
// Listeners may be added or removed while an event is being delivered: a removed listener is not
// called again, an added one waits for the next event. A claimed touch whose listener is paused
// meanwhile (its scene pushed under another) gets no moves and ends for it as cancelled.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace vl {

class Scene;

class EventDispatcher {
  public:
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    EventListenerCustom* addCustomEventListener(const std::string& name,
                                                std::function<void(EventCustom*)> callback);
    // Claims every touch that reaches `node`, so nothing under it reacts; controls drawn above it
    // are asked first. For modal dialogs and screens pushed over others.
    void addTouchSwallower(Node* node);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node);
    void removeCustomEventListeners(const std::string& name);
    void removeAllEventListeners();
    void pauseEventListenersForTarget(Node* node);
    void resumeEventListenersForTarget(Node* node);
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // Touch phases for one finger, locations in world units. `scene` gives the drawing order.
    void dispatchTouchBegan(Touch* touch, Scene* scene);
    void dispatchTouchMoved(Touch* touch);
    void dispatchTouchEnded(Touch* touch);
    void dispatchTouchCancelled(Touch* touch);
    void dispatchKeyPressed(KeyCode code, Scene* scene);
    void dispatchKeyReleased(KeyCode code, Scene* scene);
    void dispatchCustomEvent(const std::string& name, void* userData = nullptr);
    // True when a scroll listener took it.
    bool dispatchScroll(Vec2 location, float dy, Scene* scene);

    size_t listenerCount() const { return listeners_.size(); }
    // The node of the topmost listener holding the finger `touchId`; nullptr when no listener took
    // it or the one that did has a fixed priority. Replays check a recorded tap against it.
    Node* getTouchOwner(int touchId) const;

  private:
    std::vector<RefPtr<EventListener>> listeners_;
    // Which listeners claimed each finger, in the order they were asked.
    std::map<int, std::vector<RefPtr<EventListener>>> claims_;
    unsigned nextOrder_ = 0;
    bool enabled_ = true;

    void add(EventListener* listener);
    bool isActive(const EventListener* listener) const;
    std::vector<RefPtr<EventListener>> ordered(EventListener::Type type, Scene* scene) const;
    std::vector<RefPtr<EventListener>> ordered(const std::function<bool(const EventListener&)>& wanted,
                                               Scene* scene) const;
    void finishTouch(Touch* touch, bool cancelled);
};

}  // namespace vl
