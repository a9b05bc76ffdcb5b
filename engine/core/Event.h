#pragma once
// Touches, keys and custom events, and the listeners that receive them.
#include <functional>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Types.h"

namespace vl {

class Node;

// One finger. Locations are in world (design) units, y up.
class Touch : public Ref {
  public:
    explicit Touch(int id, Vec2 location)
        : id_(id), start_(location), previous_(location), location_(location) {}
    int getID() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    void moveTo(Vec2 location) {
        previous_ = location_;
        location_ = location;
    }

  private:
    int id_;
    Vec2 start_, previous_, location_;
};

class Event {
  public:
    virtual ~Event() = default;
    // A key listener that takes the key for itself hides it from the listeners below it.
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }

  private:
    bool stopped_ = false;
};

class EventCustom : public Event {
  public:
    EventCustom(std::string name, void* userData) : name_(std::move(name)), userData_(userData) {}
    const std::string& getEventName() const { return name_; }
    void* getUserData() const { return userData_; }

  private:
    std::string name_;
    void* userData_;
};

// Key codes the game uses. The Android back key and escape share one code.
enum class KeyCode : int {
    None = 0,
    Back = 6,
    Escape = 6,
    Backspace = 7,
    Enter = 35,
    Space = 59,
    F5 = 51,  // the desktop's reload of a story being written
    // The desktop's page keys: Right and Page Down turn a page on, Left and Page Up back.
    LeftArrow = 26,
    RightArrow = 27,
    PageUp = 38,
    PageDown = 44,
};

// True for the keys that turn a page on (Right, Page Down) or back (Left, Page Up).
inline bool isNextPageKey(KeyCode code) {
    return code == KeyCode::RightArrow || code == KeyCode::PageDown;
}
inline bool isPreviousPageKey(KeyCode code) {
    return code == KeyCode::LeftArrow || code == KeyCode::PageUp;
}

class EventListener : public Ref {
  public:
    enum class Type { TouchOneByOne, Keyboard, Custom, Scroll };
    Type getType() const { return type_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    bool isRegistered() const { return registered_; }
    Node* getAssociatedNode() const { return node_; }

  protected:
    explicit EventListener(Type type) : type_(type) {}

  private:
    friend class EventDispatcher;
    Type type_;
    bool enabled_ = true;
    bool registered_ = false;
    bool paused_ = false;
    Node* node_ = nullptr;  // scene-graph priority; null for fixed priority
    int fixedPriority_ = 0;
    unsigned order_ = 0;  // registration order, for ties
};

class EventListenerTouchOneByOne : public EventListener {
  public:
    static EventListenerTouchOneByOne* create();
    // Returning true from began claims the touch: the listener then gets its moved/ended/cancelled.
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved, onTouchEnded, onTouchCancelled;
    // A swallowing listener that claims a touch hides it from every listener below.
    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }

    EventListenerTouchOneByOne() : EventListener(Type::TouchOneByOne) {}

  private:
    friend class EventDispatcher;
    bool swallow_ = false;
    bool takesEveryTouch_ = false;  // a touch swallower: what lies under its node is out of reach
};

// The mouse wheel over the game: `location` in world units under the pointer, `dy` in design units
// as far as a drag would move the content (positive: the content moves up, as when the finger drags
// up, bringing later rows into view). Asked in drawing order from the top; returning true takes the
// scroll. A touch swallower (a modal dialog) above a listener keeps the scroll from it, as it keeps a
// drag.
class EventListenerScroll : public EventListener {
  public:
    static EventListenerScroll* create();
    std::function<bool(Vec2 location, float dy, Event*)> onScroll;

    EventListenerScroll() : EventListener(Type::Scroll) {}
};

class EventListenerKeyboard : public EventListener {
  public:
    static EventListenerKeyboard* create();
    std::function<void(KeyCode, Event*)> onKeyPressed, onKeyReleased;

    EventListenerKeyboard() : EventListener(Type::Keyboard) {}
};

class EventListenerCustom : public EventListener {
  public:
    static EventListenerCustom* create(const std::string& name, std::function<void(EventCustom*)> callback);
    const std::string& getEventName() const { return name_; }
    std::function<void(EventCustom*)> callback;

    explicit EventListenerCustom(std::string name) : EventListener(Type::Custom), name_(std::move(name)) {}

  private:
    std::string name_;
};

}  // namespace vl
