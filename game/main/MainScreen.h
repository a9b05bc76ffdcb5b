#pragma once
// What the main screen's flows (MainMenuFlow, FeverTime, Tutorial) ask of the screen they belong
// to: the screen's layer, where they put their nodes and open their dialogs, the state of its tap
// loop, and the other flows. MainScene is the one main screen; the flows include this header, not
// MainScene.h, so the screen and its flows do not need each other's headers.
#include "engine/core/Scene.h"

namespace vl {
class Button;
}  // namespace vl
class ExpBox;
class FeverTime;
class MainMenuFlow;
class Tutorial;

class MainScreen : public vl::Layer {
  public:
    // Tap-loop states (`Status`).
    static constexpr int kStatusIdle = 0;
    static constexpr int kStatusStoryReleased = 1;
    static constexpr int kStatusChapterCompleted = 2;
    static constexpr int kStatusStoryOpening = 3;

    // The tap x2 header button (the menus make it, fever time locks it).
    static constexpr const char* kTap2ButtonName = "tag_main_tap2_button";

    virtual int getStatus() const = 0;
    virtual int getTapCount() const = 0;
    virtual void setTouchHold(bool hold) = 0;
    // The long press ends: no auto tap goes on.
    virtual void stopLongPressTimers() = 0;
    virtual ExpBox* getExpBox() const = 0;
    virtual vl::Button* getTapSprite() const = 0;

    // The flows of this screen now (a platform or a test may have handed in its own).
    virtual MainMenuFlow& menus() = 0;
    virtual FeverTime& fever() = 0;
    virtual Tutorial& tutorials() = 0;
};
