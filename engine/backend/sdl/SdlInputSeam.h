#pragma once
// Where input enters the game on the desktop, for recording a play and playing it back. The backend
// reports every input it hands to the game; a seam that takes over the input makes the backend
// ignore the player's mouse, keys and window events (closing the window still ends the run) and
// supplies them itself at the start of each frame through SdlBackend::inject.
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Types.h"

namespace vl {

class SdlBackend;

struct SdlInput {
    enum class Kind {
        TouchBegan,
        TouchMoved,
        TouchEnded,
        TouchCancelled,
        KeyPressed,
        KeyReleased,
        Background,
        Foreground,
        Text,            // typed into the attached text field
        DeleteBackward,  // the text field's backspace
        Scroll,          // the mouse wheel at framePixel, moving `scroll` design units as a drag
    };
    SdlInput() = default;
    explicit SdlInput(Kind k, Vec2 at = Vec2(), KeyCode code = KeyCode::None, std::string typed = "")
        : kind(k), framePixel(at), key(code), text(std::move(typed)) {}

    Kind kind = Kind::TouchBegan;
    Vec2 framePixel;  // touches: the finger in frame pixels, as the window delivered it
    KeyCode key = KeyCode::None;
    std::string text;
    float scroll = 0;
};

class SdlInputSeam {
  public:
    virtual ~SdlInputSeam() = default;
    // At the start of every frame, after the clock has moved and before the window's events.
    virtual void frameStarted(SdlBackend& /*backend*/) {}
    // An input the game has just received (after its listeners ran).
    virtual void received(const SdlInput& /*input*/) {}
    // False: the player's input is ignored and the seam supplies it.
    virtual bool takesLiveInput() const { return true; }
};

}  // namespace vl
