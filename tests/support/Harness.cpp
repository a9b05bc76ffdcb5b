/*
 * Turns a test's wishes into touches at world-space points. The helpers that take a node work out
 * its centre first and then send down, move and up events, so a tap lands on whatever the scene
 * has at that point.
 */
#include "tests/support/Harness.h"

namespace vltest {

const char* sourceDir() {
    return VELINORA_SOURCE_DIR;
}

vl::Vec2 Harness::centreOf(vl::Node* node) {
    vl::Size s = node->getContentSize();
    return node->convertToWorldSpace(vl::Vec2(s.width / 2, s.height / 2));
}

void Harness::tap(vl::Node* node) {
    ASSERT_NE(node, nullptr) << dump();
    tapAt(centreOf(node));
}

void Harness::tapAt(vl::Vec2 world) {
    touchDown(world);
    touchUp();
}

void Harness::pressAndHold(vl::Node* node, double seconds) {
    ASSERT_NE(node, nullptr) << dump();
    touchDown(centreOf(node));
    step(seconds);
    touchUp();
}

void Harness::slideOff(vl::Node* node) {
    ASSERT_NE(node, nullptr) << dump();
    vl::Vec2 start = centreOf(node);
    vl::Rect box = node->getWorldBoundingBox();
    touchDown(start);
    // Still inside the node: for a height of 60 this is 15 above the centre, with the edge at 30.
    // The next move ends beyond the upper right corner.
    touchMove(vl::Vec2(start.x, start.y + box.size.height / 4));
    touchMove(vl::Vec2(box.getMaxX() + box.size.width + 50, box.getMaxY() + box.size.height + 50));
    touchUp();
}

vl::Node* Harness::find(const std::string& path) const {
    vl::Node* node = vl::findNodeByPath(scene(), path);
    // Reports the failure but still returns null, so the caller must expect that.
    EXPECT_NE(node, nullptr) << "no node at '" << path << "' in\n" << dump();
    return node;
}

vl::Node* Harness::findAnywhere(const std::string& name) const {
    vl::Node* node = vl::findNodeByName(scene(), name);
    EXPECT_NE(node, nullptr) << "no node named '" << name << "' in\n" << dump();
    return node;
}

}  // namespace vltest
