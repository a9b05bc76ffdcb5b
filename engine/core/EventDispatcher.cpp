/*
 * Registers event listeners and decides who hears each touch, key, scroll or custom event, and in
 * what order. A touch began, key or scroll builds a fresh ordered snapshot of the active listeners
 * and offers them the event in turn until one takes or stops it. Listeners that accept a touch's
 * start are stored in claims_ under the touch ID, and its moves and finish go to them alone.
 * Handlers may add or remove listeners while an event is out, so the loops run over ref-holding
 * copies and test each listener again just before calling it.
 */
#include "engine/core/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"

namespace vl {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    return make<EventListenerTouchOneByOne>();
}

EventListenerKeyboard* EventListenerKeyboard::create() {
    return make<EventListenerKeyboard>();
}

EventListenerScroll* EventListenerScroll::create() {
    return make<EventListenerScroll>();
}

EventListenerCustom* EventListenerCustom::create(const std::string& name,
                                                 std::function<void(EventCustom*)> callback) {
    auto* listener = make<EventListenerCustom>(name);
    listener->callback = std::move(callback);
    return listener;
}

// Callers check registered_ first, so a listener is in the list at most once. The rising order_
// settles ties when listeners are sorted.
void EventDispatcher::add(EventListener* listener) {
    listener->registered_ = true;
    listener->order_ = nextOrder_++;
    listeners_.emplace_back(listener);
}

// A listener that is already registered is left as it is, so moving it to another node means
// removing it first.
void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node || listener->registered_) return;
    listener->node_ = node;
    listener->paused_ = false;  // a node that is not running yet is silent through isActive()
    add(listener);
}

// A negative priority is asked before the scene's nodes, zero and above after them.
void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    if (!listener || listener->registered_) return;
    listener->node_ = nullptr;
    listener->fixedPriority_ = priority;
    add(listener);
}

EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string& name,
                                                             std::function<void(EventCustom*)> callback) {
    auto* listener = EventListenerCustom::create(name, std::move(callback));
    addEventListenerWithFixedPriority(listener, 1);
    return listener;
}

// Claims any touch that gets as far as this node, wherever it lands, since onTouchBegan never
// looks at the location. takesEveryTouch_ also makes dispatchScroll stop here.
void EventDispatcher::addTouchSwallower(Node* node) {
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->takesEveryTouch_ = true;
    listener->onTouchBegan = [](Touch*, Event*) { return true; };
    addEventListenerWithSceneGraphPriority(listener, node);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener) return;
    auto it = std::find_if(listeners_.begin(), listeners_.end(),
                           [&](const RefPtr<EventListener>& l) { return l.get() == listener; });
    if (it == listeners_.end()) return;
    // Cleared before the erase, which may drop the last reference. A dispatch or claim still
    // holding the listener sees registered_ false and skips it.
    listener->registered_ = false;
    listener->node_ = nullptr;
    listeners_.erase(it);
}

void EventDispatcher::removeEventListenersForTarget(Node* node) {
    // Collected first because removeEventListener erases from listeners_, which would break a loop
    // running over it.
    std::vector<EventListener*> doomed;
    for (auto& l : listeners_)
        if (l->node_ == node) doomed.push_back(l.get());
    for (EventListener* l : doomed) removeEventListener(l);
}

void EventDispatcher::removeCustomEventListeners(const std::string& name) {
    std::vector<EventListener*> doomed;
    for (auto& l : listeners_)
        if (l->type_ == EventListener::Type::Custom &&
            static_cast<EventListenerCustom*>(l.get())->getEventName() == name)
            doomed.push_back(l.get());
    for (EventListener* l : doomed) removeEventListener(l);
}

void EventDispatcher::removeAllEventListeners() {
    for (auto& l : listeners_) {
        l->registered_ = false;
        l->node_ = nullptr;
    }
    listeners_.clear();
    // Touches still down lose their claimers here, so their later moves and lifts reach nobody and
    // no cancel is sent.
    claims_.clear();
}

// Affects only listeners already registered on this very node: its children's are untouched, and
// one added later starts unpaused.
void EventDispatcher::pauseEventListenersForTarget(Node* node) {
    for (auto& l : listeners_)
        if (l->node_ == node) l->paused_ = true;
}

void EventDispatcher::resumeEventListenersForTarget(Node* node) {
    for (auto& l : listeners_)
        if (l->node_ == node) l->paused_ = false;
}

// Fixed-priority listeners have no node, so pausing and scene changes don't silence them; only
// disabling or removal does.
bool EventDispatcher::isActive(const EventListener* listener) const {
    if (!listener->registered_ || !listener->enabled_) return false;
    if (listener->node_) return !listener->paused_ && listener->node_->isRunning();
    return true;
}

std::vector<RefPtr<EventListener>> EventDispatcher::ordered(EventListener::Type type, Scene* scene) const {
    return ordered([type](const EventListener& l) { return l.type_ == type; }, scene);
}

std::vector<RefPtr<EventListener>> EventDispatcher::ordered(
    const std::function<bool(const EventListener&)>& wanted, Scene* scene) const {
    // Drawing position of every node of the running scene: later = drawn on top = asked first.
    std::unordered_map<const Node*, int> drawIndex;
    if (scene) {
        int index = 0;
        scene->walkInDrawOrder([&](Node* n) { drawIndex[n] = index++; });
    }
    std::vector<RefPtr<EventListener>> before, graph, after;
    for (const auto& l : listeners_) {
        if (!wanted(*l) || !isActive(l.get())) continue;
        if (l->node_) {
            // A node the walk did not reach has no drawing position, so its listener is left out.
            // With a null scene that means every node listener.
            if (drawIndex.count(l->node_)) graph.push_back(l);
        } else {
            (l->fixedPriority_ < 0 ? before : after).push_back(l);
        }
    }
    // Lower numbers go first, and equal ones in the order added: -5, -1, then the nodes, then 0,
    // 1.
    auto byFixed = [](const RefPtr<EventListener>& a, const RefPtr<EventListener>& b) {
        return a->fixedPriority_ != b->fixedPriority_ ? a->fixedPriority_ < b->fixedPriority_
                                                      : a->order_ < b->order_;
    };
    std::stable_sort(before.begin(), before.end(), byFixed);
    std::stable_sort(after.begin(), after.end(), byFixed);
    // With nodes at positions 3 and 7, the listener on 7 is asked first; if 7 has two, added as 12
    // and 15, number 15 precedes 12.
    std::stable_sort(graph.begin(), graph.end(),
                     [&](const RefPtr<EventListener>& a, const RefPtr<EventListener>& b) {
                         int ia = drawIndex.at(a->node_), ib = drawIndex.at(b->node_);
                         // Several listeners on one node: the one added last is asked first, as if drawn
                         // above.
                         return ia != ib ? ia > ib : a->order_ > b->order_;
                     });
    before.insert(before.end(), graph.begin(), graph.end());
    before.insert(before.end(), after.begin(), after.end());
    return before;
}

void EventDispatcher::dispatchTouchBegan(Touch* touch, Scene* scene) {
    // enabled_ is tested for new touches but not for moves or finishes, so a touch claimed before
    // dispatching was disabled still runs to its end.
    if (!enabled_ || !touch) return;
    RefPtr<Touch> keep(touch);
    auto& claimed = claims_[touch->getID()];
    // Drops claims left under this ID by an earlier touch that was not finished, so they don't
    // receive this one's moves.
    claimed.clear();
    for (auto& l : ordered(EventListener::Type::TouchOneByOne, scene)) {
        if (!isActive(l.get())) continue;  // removed or paused by an earlier listener of this event
        auto* t = static_cast<EventListenerTouchOneByOne*>(l.get());
        if (!t->onTouchBegan) continue;
        Event event;
        if (!t->onTouchBegan(touch, &event)) continue;
        // Looked up again rather than through `claimed`, because the handler just called may have
        // emptied claims_, as removeAllEventListeners does.
        claims_[touch->getID()].push_back(l);
        if (t->isSwallowTouches()) break;
    }
}

// The first claimer is the one asked earliest. Null when nobody claimed the touch, or when that
// claimer has fixed priority or has since been removed.
Node* EventDispatcher::getTouchOwner(int touchId) const {
    auto it = claims_.find(touchId);
    if (it == claims_.end() || it->second.empty()) return nullptr;
    return it->second.front()->getAssociatedNode();
}

void EventDispatcher::dispatchTouchMoved(Touch* touch) {
    if (!touch) return;
    RefPtr<Touch> keep(touch);
    auto it = claims_.find(touch->getID());
    if (it == claims_.end()) return;
    // Copied because a handler may finish the touch or clear the claims, which would destroy the
    // list being walked.
    std::vector<RefPtr<EventListener>> claimed = it->second;
    for (auto& l : claimed) {
        if (!isActive(l.get())) continue;  // its screen went under another or was paused meanwhile
        auto* t = static_cast<EventListenerTouchOneByOne*>(l.get());
        Event event;
        if (t->onTouchMoved) t->onTouchMoved(touch, &event);
    }
}

void EventDispatcher::finishTouch(Touch* touch, bool cancelled) {
    if (!touch) return;
    RefPtr<Touch> keep(touch);
    auto it = claims_.find(touch->getID());
    if (it == claims_.end()) return;
    std::vector<RefPtr<EventListener>> claimed = std::move(it->second);
    // The claim goes before any handler runs, so finishing the same touch again from inside one
    // finds nothing and no claimer is told twice.
    claims_.erase(it);
    for (auto& l : claimed) {
        // A listener removed since it claimed the touch hears nothing, not even a cancel.
        if (!l->registered_) continue;
        auto* t = static_cast<EventListenerTouchOneByOne*>(l.get());
        Event event;
        // A listener whose node left the screen or was paused since it claimed the touch is told the
        // touch was cancelled, so it can let go without acting on a lift it could not see.
        bool asCancel = cancelled || !isActive(l.get());
        auto& handler = asCancel ? t->onTouchCancelled : t->onTouchEnded;
        if (handler) handler(touch, &event);
    }
}

void EventDispatcher::dispatchTouchEnded(Touch* touch) {
    finishTouch(touch, false);
}

void EventDispatcher::dispatchTouchCancelled(Touch* touch) {
    finishTouch(touch, true);
}

void EventDispatcher::dispatchKeyPressed(KeyCode code, Scene* scene) {
    if (!enabled_) return;
    // One event is shared by all listeners, so a stopPropagation() in one is seen right after its
    // call and ends the round.
    Event event;
    for (auto& l : ordered(EventListener::Type::Keyboard, scene)) {
        if (!isActive(l.get())) continue;
        auto* k = static_cast<EventListenerKeyboard*>(l.get());
        if (k->onKeyPressed) k->onKeyPressed(code, &event);
        if (event.isStopped()) break;
    }
}

// Releases aren't tied to presses: the order is built anew, so a listener added while the key was
// down can get the release alone.
void EventDispatcher::dispatchKeyReleased(KeyCode code, Scene* scene) {
    if (!enabled_) return;
    Event event;
    for (auto& l : ordered(EventListener::Type::Keyboard, scene)) {
        if (!isActive(l.get())) continue;
        auto* k = static_cast<EventListenerKeyboard*>(l.get());
        if (k->onKeyReleased) k->onKeyReleased(code, &event);
        if (event.isStopped()) break;
    }
}

// The location is not matched against nodes here; each listener decides for itself whether the
// pointer concerns it. False means that nobody took the scroll.
bool EventDispatcher::dispatchScroll(Vec2 location, float dy, Scene* scene) {
    if (!enabled_) return false;
    auto scrollOrSwallower = [](const EventListener& l) {
        return l.type_ == EventListener::Type::Scroll ||
               (l.type_ == EventListener::Type::TouchOneByOne &&
                static_cast<const EventListenerTouchOneByOne&>(l).takesEveryTouch_);
    };
    for (auto& l : ordered(scrollOrSwallower, scene)) {
        if (!isActive(l.get())) continue;
        if (l->type_ == EventListener::Type::TouchOneByOne) return false;  // a modal layer covers the rest
        auto* s = static_cast<EventListenerScroll*>(l.get());
        Event event;
        if (s->onScroll && s->onScroll(location, dy, &event)) return true;
    }
    return false;
}

// Runs even while enabled_ is false, and ignores drawing order and stopPropagation(): every active
// listener of that name is called, by priority and then order added. A listener on a node still
// needs that node running and unpaused.
void EventDispatcher::dispatchCustomEvent(const std::string& name, void* userData) {
    std::vector<RefPtr<EventListener>> matching;
    for (auto& l : listeners_) {
        if (l->type_ == EventListener::Type::Custom &&
            static_cast<EventListenerCustom*>(l.get())->getEventName() == name)
            matching.push_back(l);
    }
    std::stable_sort(matching.begin(), matching.end(), [](const auto& a, const auto& b) {
        return a->fixedPriority_ != b->fixedPriority_ ? a->fixedPriority_ < b->fixedPriority_
                                                      : a->order_ < b->order_;
    });
    EventCustom event(name, userData);
    for (auto& l : matching) {
        if (!isActive(l.get())) continue;
        auto* c = static_cast<EventListenerCustom*>(l.get());
        if (c->callback) c->callback(&event);
    }
}

}  // namespace vl
