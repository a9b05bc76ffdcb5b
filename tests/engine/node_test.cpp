// The node tree: order, geometry, guards and cleanup.
#include <gtest/gtest.h>

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "tests/support/Harness.h"

namespace {

using vl::Node;

// Joins the names in the order getChildren() returns them, so one string comparison checks the
// whole order. It reads clearly only while each name is a single letter.
std::string childNames(Node* parent) {
    std::string names;
    for (Node* c : parent->getChildren()) names += c->getName();
    return names;
}

TEST(Node, ChildrenAreOrderedByZThenInsertion) {
    vltest::Harness h;
    auto* root = Node::create();
    root->addChild(Node::create(), 1, "a");
    root->addChild(Node::create(), -1, "b");
    root->addChild(Node::create(), 1, "c");
    root->addChild(Node::create(), 0, "d");
    // b has z -1 and d has 0; a and c share 1 and keep the order they were added in.
    EXPECT_EQ(childNames(root), "bdac");
    // The z stays 1, yet the call still moves a behind c.
    root->reorderChild(root->getChildByName("a"), 1);
    EXPECT_EQ(childNames(root), "bdca") << "reordering counts as arriving last among equals";
}

TEST(Node, BoundingBoxAppliesAnchorScaleAndRotation) {
    vltest::Harness h;
    auto* n = Node::create();
    n->setContentSize(vl::Size(100, 50));
    n->setPosition(200, 300);
    n->setAnchorPoint(vl::Vec2(0.5f, 0.5f));
    // The anchor point lands on the position, so the box starts at 200 - 0.5 * 100 = 150 and 300 -
    // 0.5 * 50 = 275.
    vl::Rect box = n->getBoundingBox();
    EXPECT_FLOAT_EQ(box.getMinX(), 150);
    EXPECT_FLOAT_EQ(box.getMinY(), 275);

    n->setScale(2.0f, 0.5f);
    box = n->getBoundingBox();
    EXPECT_FLOAT_EQ(box.size.width, 200);
    EXPECT_FLOAT_EQ(box.size.height, 25);

    // Without this reset the rotated box would mix in the earlier scale instead of being 100 by 50
    // turned to 50 by 100.
    n->setScale(1);
    n->setRotation(90);  // clockwise: the right edge now points down
    box = n->getBoundingBox();
    EXPECT_NEAR(box.size.width, 50, 1e-3);
    EXPECT_NEAR(box.size.height, 100, 1e-3);
    // The point lies 50 to the right of the anchor at (50, 25). A quarter turn clockwise puts it
    // 50 below the position: (200, 300 - 50).
    vl::Vec2 rightMiddle = n->convertToWorldSpace(vl::Vec2(100, 25));
    EXPECT_NEAR(rightMiddle.x, 200, 1e-3);
    EXPECT_NEAR(rightMiddle.y, 250, 1e-3);
}

TEST(Node, WorldSpaceRoundTripsThroughParents) {
    vltest::Harness h;
    auto* parent = Node::create();
    parent->setPosition(100, 100);
    parent->setScale(2);
    auto* child = Node::create();
    child->setPosition(10, 20);
    parent->addChild(child);
    vl::Vec2 world = child->convertToWorldSpace(vl::Vec2(5, 5));
    // The local point (5, 5) plus the child's position (10, 20) is (15, 25) in the parent, which
    // doubles it and adds 100: (130, 150).
    EXPECT_FLOAT_EQ(world.x, 100 + 2 * 15);
    EXPECT_FLOAT_EQ(world.y, 100 + 2 * 25);
    vl::Vec2 back = child->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, 5, 1e-4);
    EXPECT_NEAR(back.y, 5, 1e-4);
}

TEST(Node, AddChildRefusesNullSelfSecondParentAndCycles) {
    vltest::Harness h;
    vl::ScopedLogCapture muted;
    auto* a = Node::create();
    auto* b = Node::create();
    a->addChild(nullptr);
    a->addChild(a);
    a->addChild(b);
    auto* other = Node::create();
    other->addChild(b);
    b->addChild(a);
    EXPECT_EQ(a->getChildrenCount(), 1u);
    EXPECT_EQ(other->getChildrenCount(), 0u);
    EXPECT_EQ(b->getChildrenCount(), 0u);
    // One message for each refused call: null, a under itself, b under a second parent, and a
    // under its own child b.
    EXPECT_EQ(muted.count(), 4);
}

TEST(Node, RemovingWithCleanupStopsActionsAndTimers) {
    vltest::Harness h;
    auto* d = vl::Director::getInstance();
    d->setView(vl::View::createDesktop("test"));
    auto* scene = vl::Scene::create();
    d->runWithScene(scene);
    h.frame();
    auto* kept = Node::create();
    auto* removed = Node::create();
    // Both nodes are inspected after they leave the scene, so the test holds its own references to
    // them.
    vl::RefPtr<Node> holdKept(kept), holdRemoved(removed);
    scene->addChild(kept);
    scene->addChild(removed);
    int keptTicks = 0, removedTicks = 0;
    for (auto [node, counter] : {std::pair{kept, &keptTicks}, std::pair{removed, &removedTicks}}) {
        // The init capture copies the pointer, since C++17 does not let a lambda capture a
        // structured binding by name.
        node->schedule([ticks = counter](float) { ++*ticks; }, 0, "tick");
        // Ten seconds is far longer than the few frames run here, so the action cannot finish by
        // itself and only cleanup can bring the count to 0.
        node->runAction(vl::MoveBy::create(10, vl::Vec2(100, 0)));
    }
    h.frames(2);
    scene->removeChild(removed, true);
    scene->removeChild(kept, false);
    EXPECT_EQ(removed->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(removed->isScheduled("tick"));
    EXPECT_EQ(kept->getNumberOfRunningActions(), 1u) << "without cleanup the action stays, paused";
    EXPECT_TRUE(kept->isScheduled("tick"));
    int before = removedTicks;
    h.frames(5);
    EXPECT_EQ(removedTicks, before);
    EXPECT_FALSE(removed->isRunning());
}

TEST(Node, OpacityMultipliesDownTheTree) {
    vltest::Harness h;
    auto* parent = Node::create();
    auto* child = Node::create();
    parent->addChild(child);
    parent->setOpacity(128);
    child->setOpacity(128);
    // 128 * 128 / 255 is about 64.25, which comes out as 64.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
}

}  // namespace
