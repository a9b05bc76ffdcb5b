// Actions over frames of the headless loop.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "tests/support/Harness.h"

namespace {

// The harness is built before SetUp runs. SetUp then attaches a desktop view, starts an empty
// scene and steps one frame, so the scene has been through a frame before a test adds nodes to it.
struct ActionTest : ::testing::Test {
    vltest::Harness h;
    vl::Scene* scene = nullptr;
    void SetUp() override {
        auto* d = vl::Director::getInstance();
        d->setView(vl::View::createDesktop("test"));
        scene = vl::Scene::create();
        d->runWithScene(scene);
        h.frame();
    }
    vl::Node* addNode() {
        auto* n = vl::Node::create();
        scene->addChild(n);
        return n;
    }
};

TEST_F(ActionTest, IntervalsReachTheirEndValuesExactly) {
    vl::Node* n = addNode();
    n->setPosition(10, 10);
    n->setOpacity(0);
    // Spawn runs the three actions side by side. After 0.25 s the scale is partway from 1 to 2,
    // hence the strict bounds. The next 0.5 s takes the total to 0.75 s, past the 0.5 s duration,
    // so exact ends (x 10 + 30 = 40, y 10 - 10 = 0) show that an overshooting frame does not carry
    // values too far.
    n->runAction(vl::Spawn::create(vl::ScaleTo::create(0.5f, 2.0f), vl::FadeIn::create(0.5f),
                                   vl::MoveBy::create(0.5f, vl::Vec2(30, -10))));
    h.step(0.25);
    EXPECT_GT(n->getScale(), 1.0f);
    EXPECT_LT(n->getScale(), 2.0f);
    h.step(0.5);
    EXPECT_FLOAT_EQ(n->getScale(), 2.0f);
    EXPECT_EQ(n->getOpacity(), 255);
    EXPECT_FLOAT_EQ(n->getPositionX(), 40);
    EXPECT_FLOAT_EQ(n->getPositionY(), 0);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, SequenceRunsInOrderAndScaleByMultiplies) {
    vl::Node* n = addNode();
    n->setScale(2);
    std::vector<double> calls;
    n->runAction(vl::Sequence::create(vl::DelayTime::create(1.0f),
                                      vl::CallFunc::create([&] { calls.push_back(h.elapsed()); }),
                                      vl::ScaleBy::create(0.5f, 1.5f), vl::FadeTo::create(0.5f, 100),
                                      vl::CallFunc::create([&] { calls.push_back(h.elapsed()); })));
    // Read before any frame is stepped, so both callback times are relative to the launch. The
    // second is due after 1 + 0.5 + 0.5 = 2 s, and the tolerances allow two and three frames of
    // 1/60 s.
    double start = h.elapsed();
    h.step(3);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_NEAR(calls[0] - start, 1.0, 2.0 / 60);
    EXPECT_NEAR(calls[1] - start, 2.0, 3.0 / 60);
    EXPECT_FLOAT_EQ(n->getScale(), 3.0f);
    EXPECT_EQ(n->getOpacity(), 100);
}

TEST_F(ActionTest, RemoveSelfAtTheEndOfASequenceDropsTheNode) {
    vl::Node* n = addNode();
    bool called = false;
    n->runAction(vl::Sequence::create(vl::DelayTime::create(0.2f), vl::RemoveSelf::create(),
                                      vl::CallFunc::create([&] { called = true; })));
    // The node may be released during this step, so n is not read afterwards.
    h.step(0.5);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_FALSE(called) << "cleanup stops the rest of the sequence";
}

TEST_F(ActionTest, ActionsPauseWithTheirSceneWhenAnotherIsPushed) {
    vl::Node* n = addNode();
    n->runAction(vl::MoveBy::create(1.0f, vl::Vec2(60, 0)));
    h.step(0.5);
    float halfway = n->getPositionX();
    vl::Director::getInstance()->pushScene(vl::Scene::create());
    // Two seconds is more than the half second the move has left, so an action that kept running
    // would reach 60 here.
    h.step(2);
    EXPECT_FLOAT_EQ(n->getPositionX(), halfway);
    vl::Director::getInstance()->popScene();
    h.step(1);
    EXPECT_FLOAT_EQ(n->getPositionX(), 60);
}

TEST_F(ActionTest, RepeatForeverKeepsItsPeriod) {
    vl::Node* n = addNode();
    int calls = 0;
    n->runAction(vl::RepeatForever::create(
        vl::Sequence::create(vl::DelayTime::create(0.5f), vl::CallFunc::create([&] { ++calls; }))));
    // Like every action, the first cycle starts counting at the frame after it was run.
    h.step(3.0);
    // With this extra frame there are 181, and 1 + 6 * 30 = 181. If each later cycle started a
    // frame late, the sixth call would need frame 186 and the count would be 5.
    h.frame();
    EXPECT_EQ(calls, 6);
}

}  // namespace
