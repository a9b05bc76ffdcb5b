/*
 * Builds the shared scenery and buttons and works out where the button row goes, keeping no state
 * of its own. A screen first calls addBackgroundAndFrame(), then passes the returned frame's
 * bounding box to the position methods. Buttons come back unplaced and without a parent, so the
 * screen must position and add them.
 */
#include "game/screens/ScreenLook.h"

#include "engine/core/Director.h"
#include "engine/core/Node.h"

namespace {

constexpr const char* kBackgroundImage = "story_chapter_background.png";
constexpr const char* kFrameImage = "story_chapter_frame.png";
constexpr float kButtonRowAboveFrameBottom = 60;
constexpr float kPageButtonSideInset = 135;

vl::Size windowSize() {
    return vl::Director::getInstance()->getVisibleSize();
}

// One base name gives both pictures: "story_chapter_home" needs "story_chapter_home.png" and
// "story_chapter_home_tap.png".
vl::Button* clickButton(const std::string& imageBase, const ScreenLook::ClickHandler& onClick) {
    vl::Button* button = vl::Button::create(imageBase + ".png", imageBase + "_tap.png");
    button->addClickEventListener(onClick);
    return button;
}

}  // namespace

vl::Sprite* ScreenLook::addBackgroundAndFrame(vl::Node* screen, float frameRaise,
                                              const std::string& frameName) {
    const vl::Size window = windowSize();
    vl::Sprite* background = vl::Sprite::create(kBackgroundImage);
    background->setPosition(window.width / 2, window.height / 2);
    // Both pictures share z-order 0, so the background has to be added before the frame that lies
    // over it.
    screen->addChild(background, 0);

    vl::Sprite* frame = vl::Sprite::create(kFrameImage);
    frame->setPosition(window.width / 2, window.height / 2 + frameRaise);
    if (frameName.empty())
        screen->addChild(frame, 0);
    else
        screen->addChild(frame, 0, frameName);
    return frame;
}

vl::Button* ScreenLook::createHomeButton(const ClickHandler& onClick) {
    return clickButton("story_chapter_home", onClick);
}

vl::Button* ScreenLook::createPageButton(bool previous, const ClickHandler& onClick) {
    return clickButton(previous ? "story_chapter_back" : "story_chapter_next", onClick);
}

vl::Vec2 ScreenLook::homeButtonPosition(const vl::Rect& frame) {
    return vl::Vec2(windowSize().width / 2, frame.getMinY() + kButtonRowAboveFrameBottom);
}

vl::Vec2 ScreenLook::pageButtonPosition(const vl::Rect& frame, bool previous) {
    // The sides are measured from the window, not the frame: a window 640 wide puts the buttons at
    // x 135 and 505.
    const float x = previous ? kPageButtonSideInset : windowSize().width - kPageButtonSideInset;
    return vl::Vec2(x, frame.getMinY() + kButtonRowAboveFrameBottom);
}
