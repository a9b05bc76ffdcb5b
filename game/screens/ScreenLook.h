#pragma once
// The look the story, memories, bonus and settings screens share: a background filling the window,
// a paper frame over it, a row of buttons along the frame's bottom edge (the home button in the
// middle, page buttons at the sides) and one font. Each screen places the rest of its nodes itself.
#include <functional>
#include <string>

#include "engine/core/Types.h"
#include "engine/ui/Button.h"
#include "engine/ui/Sprite.h"

namespace vl {
class Node;
}

class ScreenLook {
  public:
    static constexpr const char* kFont = "hiragino_std_w5.otf";
    static constexpr const char* kHomeButtonName = "button_back";
    static constexpr const char* kPreButtonName = "button_pre";
    static constexpr const char* kNextButtonName = "button_next";
    // The story and memories screens raise the frame this far above the window's centre.
    static constexpr float kRaisedFrame = 80;

    // Adds the background at the window's centre and the frame `frameRaise` above it, both at
    // z-order 0 and in that order; the frame is named `frameName` when one is given. Returns the frame.
    static vl::Sprite* addBackgroundAndFrame(vl::Node* screen, float frameRaise,
                                             const std::string& frameName = "");

    // The home button and the previous or next page button; `onClick` runs on each click.
    using ClickHandler = std::function<void(vl::Ref*)>;
    static vl::Button* createHomeButton(const ClickHandler& onClick);
    static vl::Button* createPageButton(bool previous, const ClickHandler& onClick);

    // Where the button row's buttons go for a frame with bounding box `frame`.
    static vl::Vec2 homeButtonPosition(const vl::Rect& frame);
    static vl::Vec2 pageButtonPosition(const vl::Rect& frame, bool previous);
};
