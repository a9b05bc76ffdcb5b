// Touch, key and custom events through the real dispatcher.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scene.h"
#include "tests/support/Harness.h"

namespace {

using vl::EventListenerTouchOneByOne;

// Sends touches, scrolls, the back key and custom events through the Director's real dispatcher
// and checks who hears them and in what order. Touch and scroll listeners append a line such as
// "high.began" to one shared log, and a test compares the whole log, so a missing, extra or
// misplaced call fails it. SetUp runs a frame after runWithScene because a scene switch takes
// effect only when a frame starts. The tests then hang their nodes in that running scene.
struct EventTest : ::testing::Test {
    vltest::Harness h;
    vl::Scene* scene = nullptr;
    std::vector<std::string> log;
    vl::EventDispatcher* dispatcher() { return vl::Director::getInstance()->getEventDispatcher(); }

    void SetUp() override {
        auto* d = vl::Director::getInstance();
        d->setView(vl::View::createDesktop("test"));
        scene = vl::Scene::create();
        d->runWithScene(scene);
        h.frame();
    }

    // A full-screen node with a touch listener that logs its phases under `name`.
    EventListenerTouchOneByOne* addTouchNode(vl::Node* parent, const std::string& name, int z, bool claims,
                                             bool swallows) {
        auto* node = vl::Node::create();
        node->setContentSize(vl::Size(640, 1000));
        // The name doubles as the node's key, so a test can fetch the node again with
        // getChildByName.
        parent->addChild(node, z, name);
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallows);
        // The answer ignores where the touch is: claims alone decides whether this listener hears
        // the later phases. The name and the flag are captured by value because the callbacks run
        // long after this call has returned.
        l->onTouchBegan = [this, name, claims](vl::Touch*, vl::Event*) {
            log.push_back(name + ".began");
            return claims;
        };
        l->onTouchMoved = [this, name](vl::Touch*, vl::Event*) { log.push_back(name + ".moved"); };
        l->onTouchEnded = [this, name](vl::Touch*, vl::Event*) { log.push_back(name + ".ended"); };
        l->onTouchCancelled = [this, name](vl::Touch*, vl::Event*) { log.push_back(name + ".cancelled"); };
        dispatcher()->addEventListenerWithSceneGraphPriority(l, node);
        // Handed back so that a test can replace one of the callbacks or remove the listener.
        return l;
    }
};

TEST_F(EventTest, TopmostIsAskedFirstAndASwallowingClaimHidesTheTouchBelow) {
    // Added in the order 0, 5, 1, so the order of adding cannot pass for the order of drawing. All
    // three would claim; the log holds only "high" because its claim swallows the touch before the
    // others are asked.
    addTouchNode(scene, "low", 0, true, false);
    addTouchNode(scene, "high", 5, true, true);
    addTouchNode(scene, "mid", 1, true, false);
    h.touchDown(vl::Vec2(100, 100));
    h.touchMove(vl::Vec2(110, 100));
    h.touchUp();
    EXPECT_EQ(log, (std::vector<std::string>{"high.began", "high.moved", "high.ended"}));
}

TEST_F(EventTest, LaterSiblingsAndChildrenDrawOnTopOfEarlierOnes) {
    addTouchNode(scene, "first", 0, false, false);
    addTouchNode(scene, "second", 0, false, false);
    // A child draws above its parent but below the parent's later siblings. The drawing order is
    // first, child, second, and listeners are asked in reverse. No one claims, so all three are
    // asked and none hears the end.
    addTouchNode(scene->getChildByName("first"), "child", 0, false, false);
    h.tapAt(vl::Vec2(10, 10));
    EXPECT_EQ(log, (std::vector<std::string>{"second.began", "child.began", "first.began"}));
}

TEST_F(EventTest, NonSwallowingClaimsAllGetTheRestOfTheTouch) {
    addTouchNode(scene, "a", 1, true, false);
    addTouchNode(scene, "b", 0, true, false);
    // It is asked last and refuses, so it logs "began" but gets no "ended", unlike the two that
    // claimed.
    addTouchNode(scene, "c", -1, false, false);
    h.tapAt(vl::Vec2(10, 10));
    EXPECT_EQ(log, (std::vector<std::string>{"a.began", "b.began", "c.began", "a.ended", "b.ended"}));
}

TEST_F(EventTest, ListenerRemovingItselfAndItsNodeDuringEndedIsNotCalledAgain) {
    // A dialog whose button closes the dialog from its own callback.
    auto* dialog = vl::Node::create();
    scene->addChild(dialog, 200, "dialog");
    auto* l = addTouchNode(dialog, "button", 0, true, true);
    // Replaces the callback set by addTouchNode. It takes the listener's own node out of the scene
    // while the dispatcher is still calling that listener.
    l->onTouchEnded = [this, dialog](vl::Touch*, vl::Event*) {
        log.push_back("button.ended");
        dialog->removeFromParent();
    };
    addTouchNode(scene, "below", 0, true, false);
    h.tapAt(vl::Vec2(10, 10));
    h.frame();  // the release pool frees the dialog
    // The button swallowed the first tap. With the dialog gone, the same spot now belongs to
    // "below".
    h.tapAt(vl::Vec2(10, 10));
    EXPECT_EQ(log, (std::vector<std::string>{"button.began", "button.ended", "below.began", "below.ended"}));
}

TEST_F(EventTest, ListenerRemovedByAnEarlierOneInTheSameDispatchIsSkipped) {
    auto* victim = addTouchNode(scene, "victim", 0, true, false);
    auto* killer = addTouchNode(scene, "killer", 1, false, false);
    // At z 1 this runs before the victim at z 0, so the removal happens in the middle of the
    // dispatch that was about to reach it. Returning false leaves the touch unclaimed, so only the
    // removal can explain the victim's silence.
    killer->onTouchBegan = [this, victim](vl::Touch*, vl::Event*) {
        log.push_back("killer.began");
        dispatcher()->removeEventListener(victim);
        return false;
    };
    h.tapAt(vl::Vec2(10, 10));
    EXPECT_EQ(log, (std::vector<std::string>{"killer.began"}));
}

TEST_F(EventTest, ListenersOfAPushedOverSceneAreSilent) {
    addTouchNode(scene, "main", 0, true, false);
    auto* top = vl::Scene::create();
    vl::Director::getInstance()->pushScene(top);
    h.frame();
    // Neither listener swallows, so "main" stays silent because its scene is covered and not
    // because "top" kept the touch.
    addTouchNode(top, "top", 0, true, false);
    h.tapAt(vl::Vec2(10, 10));
    EXPECT_EQ(log, (std::vector<std::string>{"top.began", "top.ended"}));
}

// A timer or a response pushes a screen while a finger is down on the screen below.
TEST_F(EventTest, TouchHeldWhileASceneIsPushedOverEndsAsCancelled) {
    addTouchNode(scene, "main", 0, true, true);
    h.touchDown(vl::Vec2(10, 10));
    vl::Director::getInstance()->pushScene(vl::Scene::create());
    // The switch happens in this frame and cancels the held touch. The move and the lift that
    // follow must not reach "main" as well.
    h.frame();
    h.touchMove(vl::Vec2(20, 10));
    h.touchUp();
    EXPECT_EQ(log, (std::vector<std::string>{"main.began", "main.cancelled"}));
}

// Screens attach their listeners while they are built, before they are on the stage.
TEST_F(EventTest, ListenerAddedBeforeItsNodeIsRunningHearsOnceItEnters) {
    auto* node = vl::Node::create();
    node->setContentSize(vl::Size(640, 1000));
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [this](vl::Touch*, vl::Event*) {
        log.push_back("began");
        return true;
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(l, node);
    // The node has no parent yet, so its listener is registered but must not hear this tap.
    h.tapAt(vl::Vec2(10, 10));
    EXPECT_TRUE(log.empty());
    scene->addChild(node);
    h.tapAt(vl::Vec2(10, 10));
    // The second tap is claimed, but only onTouchBegan was set, so its end leaves no line.
    EXPECT_EQ(log, (std::vector<std::string>{"began"}));
}

TEST_F(EventTest, PausedNodeIgnoresTouchesUntilResumed) {
    addTouchNode(scene, "node", 0, true, false);
    auto* node = scene->getChildByName("node");
    node->pause();
    h.tapAt(vl::Vec2(10, 10));
    EXPECT_TRUE(log.empty());
    // Resuming is enough: the listener stayed registered during the pause and is not added again.
    node->resume();
    h.tapAt(vl::Vec2(10, 10));
    EXPECT_EQ(log, (std::vector<std::string>{"node.began", "node.ended"}));
}

TEST_F(EventTest, BackKeyReachesKeyListenersOfTheRunningScene) {
    std::vector<int> codes;
    auto* keys = vl::EventListenerKeyboard::create();
    keys->onKeyReleased = [&](vl::KeyCode code, vl::Event*) { codes.push_back(static_cast<int>(code)); };
    dispatcher()->addEventListenerWithSceneGraphPriority(keys, scene);
    h.back();
    // Compares the raw number, so a change to the enum's values fails here. One press of back must
    // give exactly one release.
    EXPECT_EQ(codes, (std::vector<int>{6}));
    EXPECT_EQ(vl::KeyCode::Back, vl::KeyCode::Escape);
}

TEST_F(EventTest, CustomEventsAreDeliveredSynchronouslyByName) {
    int hides = 0, shows = 0;
    void* seen = nullptr;
    dispatcher()->addCustomEventListener("event_key_ad_hide", [&](vl::EventCustom* e) {
        ++hides;
        seen = e->getUserData();
    });
    auto* show =
        dispatcher()->addCustomEventListener("event_key_ad_visible", [&](vl::EventCustom*) { ++shows; });
    int payload = 7;
    // The counters are read straight after this call with no frame in between, so delivery must
    // finish before it returns. The pointer itself is compared, not the 7 it points to.
    dispatcher()->dispatchCustomEvent("event_key_ad_hide", &payload);
    EXPECT_EQ(hides, 1);
    EXPECT_EQ(seen, &payload);
    dispatcher()->removeEventListener(show);
    dispatcher()->dispatchCustomEvent("event_key_ad_visible");
    EXPECT_EQ(shows, 0);
}

}  // namespace

namespace {

// The wheel goes to the topmost scroll listener that takes it; a touch swallower (a modal layer)
// drawn above keeps it from everything below, as it keeps a drag.
TEST_F(EventTest, AScrollGoesToTheTopmostTakerAndAModalLayerAboveKeepsItFromTheRest) {
    // The callback's answer alone says whether the wheel was taken. The amount is logged as a
    // whole number, so 60 on "list" gives "list 60".
    auto addScroller = [this](const std::string& name, int z, bool takes) {
        auto* node = vl::Node::create();
        scene->addChild(node, z, name);
        auto* l = vl::EventListenerScroll::create();
        l->onScroll = [this, name, takes](vl::Vec2, float dy, vl::Event*) {
            log.push_back(name + " " + std::to_string(int(dy)));
            return takes;
        };
        dispatcher()->addEventListenerWithSceneGraphPriority(l, node);
    };
    addScroller("list", 0, true);
    addScroller("beside", 2, false);
    // "beside" at z 2 is asked first and declines, so the scroll goes on to "list", whose answer
    // makes the result true.
    EXPECT_TRUE(dispatcher()->dispatchScroll(vl::Vec2(100, 100), 60, scene));
    EXPECT_EQ(log, (std::vector<std::string>{"beside 60", "list 60"}));

    log.clear();
    auto* modal = vl::Node::create();
    // z 1 lies between the two: "beside" above it still hears the wheel, "list" below it does not.
    // The result is false because no listener took the scroll, even though the layer stopped it.
    scene->addChild(modal, 1);
    dispatcher()->addTouchSwallower(modal);
    EXPECT_FALSE(dispatcher()->dispatchScroll(vl::Vec2(100, 100), -60, scene));
    EXPECT_EQ(log, (std::vector<std::string>{"beside -60"})) << "the list under the modal layer";
}

}  // namespace
