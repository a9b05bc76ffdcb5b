#pragma once
// The test harness: the headless backend plus helpers that act like a player's finger.
#include <gtest/gtest.h>

#include <string>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

namespace vltest {

const char* sourceDir();

class Harness : public vl::HeadlessBackend {
  public:
    using vl::HeadlessBackend::HeadlessBackend;

    // Finger down and up at the node's world-space centre, through the real dispatcher.
    void tap(vl::Node* node);
    void tapAt(vl::Vec2 world);
    // Finger down at the centre, held for `seconds` of frames, then lifted.
    void pressAndHold(vl::Node* node, double seconds);
    // Finger down at the centre, slid well outside the node, lifted there.
    void slideOff(vl::Node* node);
    void back() { keyPress(vl::KeyCode::Back); }

    vl::Scene* scene() const { return vl::Director::getInstance()->getRunningScene(); }
    // A node of the running scene by its path of names; fails the test with the tree when missing.
    vl::Node* find(const std::string& path) const;
    // Searches the whole running scene by name.
    vl::Node* findAnywhere(const std::string& name) const;
    std::string dump() const { return vl::dumpNodeTree(scene()); }

    static vl::Vec2 centreOf(vl::Node* node);
};

}  // namespace vltest
