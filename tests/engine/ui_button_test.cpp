// Buttons through the real dispatcher: what a finger sees.
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/LayerColor.h"
#include "tests/engine/ui_fixture.h"

namespace {

using Type = vl::Widget::TouchEventType;

// The listener added in SetUp appends to `events`, so a test checks a whole gesture by comparing
// that list. The scene holds the button; `button` is a plain pointer used for access.
struct ButtonTest : uitest::UiTest {
    vl::Button* button = nullptr;
    std::vector<Type> events;

    // The base set-up has to run first: it makes the temporary folder that `png` writes into and
    // the scene the button is added to.
    void SetUp() override {
        UiTest::SetUp();
        button =
            vl::Button::create(png("ok.png", 120, 60), png("ok_on.png", 120, 60), png("ok_off.png", 120, 60));
        button->setPosition(320, 500);
        button->addTouchEventListener([this](vl::Ref*, Type t) { events.push_back(t); });
        scene->addChild(button);
    }
    // Gives the bare file name of the first image drawn in a fresh frame, or an empty string when
    // no image was drawn. With several images on screen this is the one drawn first, so the
    // rearmost.
    std::string drawnImage() {
        for (const auto& c : drawFrame())
            if (c.kind == vl::DrawCommand::Kind::Image) return c.path.substr(c.path.rfind('/') + 1);
        return "";
    }
};

TEST_F(ButtonTest, TapReportsBeganThenEndedAndShowsThePressedImageWhileHeld) {
    EXPECT_EQ(button->getContentSize(), vl::Size(120, 60));
    EXPECT_EQ(drawnImage(), "ok.png");
    h.touchDown(vltest::Harness::centreOf(button));
    EXPECT_EQ(drawnImage(), "ok_on.png");
    // A move of (10, 5) from the centre stays within the 120x60 button, whose half size is 60x30,
    // so lifting the finger still counts as ENDED.
    h.touchMove(vltest::Harness::centreOf(button) + vl::Vec2(10, 5));
    h.touchUp();
    EXPECT_EQ(drawnImage(), "ok.png");
    EXPECT_EQ(events, (std::vector<Type>{Type::BEGAN, Type::MOVED, Type::ENDED}));

    events.clear();
    // Two seconds of holding without a move adds no event between BEGAN and ENDED.
    h.pressAndHold(button, 2.0);
    EXPECT_EQ(events, (std::vector<Type>{Type::BEGAN, Type::ENDED}));
}

TEST_F(ButtonTest, SlidingOffGivesCancelledAndSlidingBackInBeforeLiftingGivesEnded) {
    h.slideOff(button);
    // Only the first and last events are fixed, since the number of MOVED events depends on how
    // many steps the slide takes. The assertion keeps `front` and `back` from being called on an
    // empty list.
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), Type::BEGAN);
    EXPECT_EQ(events.back(), Type::CANCELED);
    EXPECT_EQ(std::count(events.begin(), events.end(), Type::ENDED), 0);
    EXPECT_FALSE(button->isHighlighted());

    events.clear();
    vl::Vec2 centre = vltest::Harness::centreOf(button);
    h.touchDown(centre);
    // 300 to the right is far beyond the half width of 60. The button keeps receiving this touch,
    // so the move out and the move back in each report MOVED.
    h.touchMove(vl::Vec2(centre.x + 300, centre.y));
    EXPECT_EQ(drawnImage(), "ok.png") << "off the button it no longer looks pressed";
    h.touchMove(centre);
    h.touchUp();
    EXPECT_EQ(events, (std::vector<Type>{Type::BEGAN, Type::MOVED, Type::MOVED, Type::ENDED}));

    events.clear();
    h.touchDown(centre);
    h.touchCancel();
    EXPECT_EQ(events, (std::vector<Type>{Type::BEGAN, Type::CANCELED}));
}

TEST_F(ButtonTest, DisabledHiddenOrTouchDisabledButtonsLetTheTouchThrough) {
    // Counts the completed taps that reach the large button behind.
    int below = 0;
    auto* back = vl::Button::create("ok.png");
    // Covers the whole 640x1136 design area from its lower left corner, so a tap passed on by the
    // button in front lands here. Order -1 keeps it behind.
    back->setContentSize(vl::Size(640, 1136));
    back->setAnchorPoint(vl::Vec2(0, 0));
    back->addTouchEventListener([&](vl::Ref*, Type t) { below += t == Type::ENDED; });
    scene->addChild(back, -1);

    button->setEnabled(false);
    EXPECT_EQ(drawnImage(), "ok.png") << "the layer below is drawn first";
    bool disabledShown = false;
    // `drawnImage` would stop at the image of the layer behind, so every command is searched for
    // the disabled picture.
    for (const auto& c : drawFrame()) disabledShown |= c.path == dir + "/ok_off.png";
    EXPECT_TRUE(disabledShown);
    // One tap for each way of switching the button off: disabled, touch disabled, hidden. Each
    // setting is undone before the next, so the three taps are separate proofs and `below` ends at
    // 3.
    h.tap(button);
    button->setEnabled(true);
    button->setTouchEnabled(false);
    h.tap(button);
    button->setTouchEnabled(true);
    button->setVisible(false);
    h.tap(button);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(below, 3);

    button->setVisible(true);
    h.tap(button);
    EXPECT_EQ(below, 3) << "an enabled button swallows the touch";
    EXPECT_EQ(events.back(), Type::ENDED);
}

// A button that pops in from scale 0 has no area to touch until it has grown.
TEST_F(ButtonTest, ButtonScaledToNothingTakesNoTouch) {
    button->setPosition(60, 30);
    button->setScale(0);
    // The tap hits the button's exact position, the point it shrinks to, so a miss can only come
    // from the missing area.
    h.tapAt(vl::Vec2(60, 30));
    EXPECT_TRUE(events.empty());
    button->setScale(1);
    h.tapAt(vl::Vec2(60, 30));
    EXPECT_EQ(events, (std::vector<Type>{Type::BEGAN, Type::ENDED}));
}

TEST_F(ButtonTest, ButtonThatRemovesItselfOnEndedIsSafeAndComesBackWhenAddedAgain) {
    // Removing the button from its parent drops the parent's reference. This one keeps the object
    // alive so that it can be inspected and added again.
    vl::RefPtr<vl::Button> keep(button);
    // Takes the place of the listener from SetUp; if both ran, each event would be listed twice.
    button->addTouchEventListener([this](vl::Ref* sender, Type t) {
        events.push_back(t);
        if (t == Type::ENDED) static_cast<vl::Node*>(sender)->removeFromParent();
    });
    h.tap(button);
    h.frame();
    EXPECT_EQ(button->getParent(), nullptr);
    scene->addChild(button);
    h.tap(button);
    EXPECT_EQ(events, (std::vector<Type>{Type::BEGAN, Type::ENDED, Type::BEGAN, Type::ENDED}));
}

TEST_F(ButtonTest, ButtonHeldWhileItsSceneIsCoveredLetsGoWithoutAClick) {
    int clicks = 0;
    button->addClickEventListener([&](vl::Ref*) { ++clicks; });
    h.touchDown(vltest::Harness::centreOf(button));
    // The frame after the push lets the new scene take over while the finger is still down.
    // Lifting it afterwards must add neither ENDED nor a click to the CANCELED already sent.
    vl::Director::getInstance()->pushScene(vl::Scene::create());
    h.frame();
    h.touchUp();
    vl::Director::getInstance()->popScene();
    h.frame();
    EXPECT_EQ(events, (std::vector<Type>{Type::BEGAN, Type::CANCELED}));
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button->isHighlighted()) << "back on screen it does not look pressed";
}

TEST_F(ButtonTest, ImagesReplacedAtRunTimeAndTitleCentred) {
    button->loadTextures(png("wide.png", 300, 80), png("wide_on.png", 300, 80));
    EXPECT_EQ(button->getContentSize(), vl::Size(300, 80));
    button->setTitleText("はじめる");
    button->setTitleFontSize(32);
    button->setTitleColor(vl::Color3B(10, 20, 30));
    vl::Label* title = button->getTitleLabel();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getFontSize(), 32);
    // The background image comes first and the title second, so index 0 is the box the title is
    // centred in.
    auto commands = drawFrame();
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[1].text, "はじめる");
    EXPECT_EQ(commands[1].color, vl::Color4B(10, 20, 30, 255));
    EXPECT_FLOAT_EQ(commands[1].world.getMidX(), commands[0].world.getMidX());
    EXPECT_FLOAT_EQ(commands[1].world.getMidY(), commands[0].world.getMidY());
    h.tap(title);
    EXPECT_EQ(events.back(), Type::ENDED) << "a tap on the title is a tap on the button";
}

// Uses its own harness instead of the fixture, as a plain colour needs no asset folder or font.
TEST(LayerColorTest, DrawsOneSolidRectInItsColourAndOpacity) {
    vltest::Harness h;
    auto* scene = vl::Scene::create();
    vl::Director::getInstance()->runWithScene(scene);
    auto* layer = vl::LayerColor::create(vl::Color4B(0, 0, 0, 128), 200, 100);
    layer->setPosition(10, 10);
    scene->addChild(layer);
    // The scene's opacity multiplies the layer's alpha: 128 * 128 / 255 is about 64, the alpha
    // expected below.
    scene->setOpacity(128);
    h.frame();
    ASSERT_EQ(h.renderer().commands().size(), 1u);
    const auto& c = h.renderer().commands()[0];
    EXPECT_EQ(c.kind, vl::DrawCommand::Kind::Solid);
    EXPECT_EQ(c.world, vl::Rect(10, 10, 200, 100));
    EXPECT_EQ(c.color, vl::Color4B(0, 0, 0, 64));
}

}  // namespace

namespace {

TEST_F(ButtonTest, ButtonWithoutImagesIsAsLargeAsItsTitleAndTakesTaps) {
    auto* skip = vl::Button::create();
    skip->setTitleFontName("hiragino_std_w5.otf");
    skip->setTitleText("Skip >>");
    skip->setTitleFontSize(25);
    skip->setPosition(200, 900);
    scene->addChild(skip);
    EXPECT_EQ(skip->getContentSize(), skip->getTitleLabel()->getContentSize());
    // Without this check, two empty sizes would also pass the comparison above.
    EXPECT_GT(skip->getContentSize().width, 0);
    bool ended = false;
    skip->addTouchEventListener([&](vl::Ref*, Type t) { ended |= t == Type::ENDED; });
    h.tap(skip);
    EXPECT_TRUE(ended);
}

}  // namespace
