// Clipping nodes cut what their children draw, and the touches they take; bar progress timers show
// the cropped part of their image.
#include "engine/ui/Button.h"
#include "engine/ui/ClippingNode.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayerColor.h"
#include "engine/ui/ProgressTimer.h"
#include "tests/engine/ui_fixture.h"

namespace {

using ClippingTest = uitest::UiTest;
using ProgressTest = uitest::UiTest;

// A recording renderer that also logs the clip pushes and pops in order.
struct ClipLog : vl::RecordingRenderer {
    std::vector<std::string> events;
    // Writes down the rectangle as passed in, cut to whole numbers, then forwards it so that the
    // base class still works out what is visible.
    void pushClip(const vl::Rect& r) override {
        events.push_back("push " + std::to_string(int(r.origin.x)) + "," + std::to_string(int(r.origin.y)) +
                         " " + std::to_string(int(r.size.width)) + "x" + std::to_string(int(r.size.height)));
        RecordingRenderer::pushClip(r);
    }
    void popClip() override {
        events.push_back("pop");
        RecordingRenderer::popClip();
    }
    // Logging the draw between pushes and pops shows which clips were open when it happened.
    void drawSolid(const vl::Affine& t, const vl::Rect& r, vl::Color4B c) override {
        events.push_back("solid");
        RecordingRenderer::drawSolid(t, r, c);
    }
};

TEST_F(ClippingTest, ChildrenAreCutToTheStencilRectAndClipsNest) {
    // Outer clip: a 100x100 colour layer at (50, 50) of the clipping node, which stands at (100, 100).
    auto* stencil = vl::LayerColor::create(vl::Color4B(255, 255, 255, 255), 100, 100);
    // Added to the clipping node's own (100, 100), this puts the outer clip at (150, 150).
    stencil->setPosition(50, 50);
    auto* outer = vl::ClippingNode::create(stencil);
    outer->setPosition(100, 100);
    scene->addChild(outer);
    auto* inner = vl::DrawNode::create();
    // The corners (120, 40) and (80, 80) span a 40x40 rectangle from (80, 40); moved by the outer
    // node's (100, 100), it becomes 180,140 40x40.
    inner->drawSolidRect(vl::Vec2(120, 40), vl::Vec2(80, 80), vl::Color4B());  // corners in any order
    auto* innerClip = vl::ClippingNode::create(inner);
    outer->addChild(innerClip);
    // At 300x300 the layer reaches past both clips, so its visible part is decided by the clips
    // alone.
    innerClip->addChild(vl::LayerColor::create(vl::Color4B(255, 0, 0, 255), 300, 300));
    scene->addChild(vl::LayerColor::create(vl::Color4B(0, 0, 255, 255), 10, 10));  // after: not clipped

    ClipLog log;
    // The log is a local object, so the harness renderer has to be put back before the test ends
    // and the log is destroyed.
    vl::Director::getInstance()->setRenderer(&log);
    h.frame();
    vl::Director::getInstance()->setRenderer(&h.renderer());
    // Each push carries the stencil's own rectangle, not its overlap with the outer clip. Both
    // pops come before the second solid, which is therefore drawn unclipped.
    EXPECT_EQ(log.events, (std::vector<std::string>{"push 150,150 100x100", "push 180,140 40x40", "solid",
                                                    "pop", "pop", "solid"}));
    ASSERT_EQ(log.commands().size(), 2u);
    // The overlap of both clips: x from 180 to 220 lies within 150 to 250, while y from 140 to 180
    // is cut below at 150, leaving 40x30.
    EXPECT_EQ(log.commands()[0].visible, vl::Rect(180, 150, 40, 30));
    EXPECT_EQ(log.commands()[1].visible, vl::Rect(0, 0, 10, 10));
}

TEST_F(ClippingTest, WidgetOutsideTheClipRectTakesNoTouch) {
    auto* clip = vl::ClippingNode::create(vl::LayerColor::create(vl::Color4B(), 200, 200));
    scene->addChild(clip);
    auto* hidden = vl::Button::create(png("b.png", 50, 50));
    hidden->setPosition(300, 100);  // beyond the 200-wide window
    auto* shown = vl::ImageView::create("b.png");
    shown->setTouchEnabled(true);
    shown->setPosition(100, 100);
    clip->addChild(hidden);
    clip->addChild(shown);
    int hiddenTouches = 0, shownTouches = 0;
    // Counts every event type, so even a BEGAN without an ENDED would fail the test. The visible
    // widget's listener counts finished taps only.
    hidden->addTouchEventListener([&](vl::Ref*, vl::Widget::TouchEventType) { ++hiddenTouches; });
    shown->addTouchEventListener([&](vl::Ref*, vl::Widget::TouchEventType t) {
        shownTouches += t == vl::Widget::TouchEventType::ENDED;
    });
    h.tap(hidden);
    h.tap(shown);
    EXPECT_EQ(hiddenTouches, 0);
    EXPECT_EQ(shownTouches, 1);
}

TEST_F(ProgressTest, PercentageCropsTheImageFromTheMidpointAlongTheChangeRate) {
    // midpoint     rate     percent   visible part of a 200x40 bar
    struct Case {
        // Along an axis with rate 1 the visible length is size * percent, and its start is
        // midpoint * (size - length). For midpoint 1 at 25 percent: 200 * 0.25 = 50 wide, starting
        // at 1 * (200 - 50) = 150. An axis with rate 0 keeps its full length.
        vl::Vec2 midpoint, rate;
        float percent;
        // `visible` counts y upwards from the bottom, `sourcePixels` counts rows downwards from
        // the top of the image. The lower half of the 40-high bar is therefore y 0 in the first
        // and row 20 in the second.
        vl::Rect visible, sourcePixels;
    } cases[] = {
        {{0, 0}, {1, 0}, 25, {0, 0, 50, 40}, {0, 0, 50, 40}},         // fills left to right
        {{1, 0}, {1, 0}, 25, {150, 0, 50, 40}, {150, 0, 50, 40}},     // right to left
        {{0.5f, 0}, {1, 0}, 50, {50, 0, 100, 40}, {50, 0, 100, 40}},  // from the middle out
        {{0, 0}, {0, 1}, 50, {0, 0, 200, 20}, {0, 20, 200, 20}},      // bottom up: lower pixel rows
        {{0, 0}, {1, 0}, 150, {0, 0, 200, 40}, {0, 0, 200, 40}},      // kept at 100
    };
    for (const Case& c : cases) {
        // Removes the timer of the previous case, so that the frame holds exactly one draw
        // command.
        scene->removeAllChildren();
        auto* timer = vl::ProgressTimer::create(vl::Sprite::create(png("bar.png", 200, 40)));
        timer->setType(vl::ProgressTimer::Type::BAR);
        timer->setMidpoint(c.midpoint);
        timer->setBarChangeRate(c.rate);
        timer->setPercentage(c.percent);
        timer->setAnchorPoint(vl::Vec2(0, 0));
        scene->addChild(timer);
        // The crop changes what is drawn but not the content size, so a layout around the bar does
        // not shift as it fills.
        EXPECT_EQ(timer->getContentSize(), vl::Size(200, 40));
        EXPECT_EQ(timer->getVisibleRect(), c.visible) << c.percent;
        EXPECT_EQ(timer->getPercentage(), std::min(100.0f, c.percent));
        auto commands = drawFrame();
        ASSERT_EQ(commands.size(), 1u);
        // With anchor (0, 0) and no position set, the local visible rectangle is also the world
        // rectangle.
        EXPECT_EQ(commands[0].world, c.visible);
    }
    // The pixel rows: a renderer that keeps the source rect.
    struct Source : vl::RecordingRenderer {
        vl::Rect source;
        // Keeps the source rectangle of the latest image drawn, for the comparison after each
        // visit.
        void drawImage(const std::string& p, const vl::Rect& s, const vl::Affine& t, const vl::Rect& r,
                       vl::Color4B c) override {
            source = s;
            RecordingRenderer::drawImage(p, s, t, r, c);
        }
    } source;
    for (const Case& c : cases) {
        auto* timer = vl::ProgressTimer::create(vl::Sprite::create("bar.png"));
        timer->setMidpoint(c.midpoint);
        timer->setBarChangeRate(c.rate);
        timer->setPercentage(c.percent);
        // Drawn straight into the renderer, without scene or frame. The type is not set in this
        // loop, and the crop is expected to be the same as for BAR.
        timer->visit(source, vl::Affine::identity());
        EXPECT_EQ(source.source, c.sourcePixels) << c.percent;
    }
}

TEST_F(ProgressTest, ZeroDrawsNothingAndProgressToMovesOverFrames) {
    auto* timer = vl::ProgressTimer::create(vl::Sprite::create(png("bar.png", 100, 10)));
    timer->setMidpoint(vl::Vec2(0, 0));
    timer->setBarChangeRate(vl::Vec2(1, 0));
    scene->addChild(timer);
    // No percentage has been set yet: a new timer stands at 0 and issues no draw command at all.
    EXPECT_TRUE(drawFrame().empty());
    timer->runAction(vl::ProgressTo::create(1.0f, 80));
    // Half of the one-second action should reach about 40 of 80. The tolerance of 2 allows for
    // progress in whole frames.
    h.step(0.5);
    EXPECT_NEAR(timer->getPercentage(), 40, 2);
    // Runs to 1.5 seconds in total, past the action's end, where the value has to rest at exactly
    // 80 without overshooting.
    h.step(1.0);
    EXPECT_EQ(timer->getPercentage(), 80);
}

}  // namespace
