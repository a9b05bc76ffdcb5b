#pragma once
// Screens of the phone's own that the desktop draws inside the game (a share sheet, a video ad, a
// system dialog): a full-screen panel on top of the running scene that takes every touch, so the
// game under it does not react, with text and plain rectangular buttons.
#include <functional>
#include <string>

#include "engine/core/Node.h"
#include "engine/ui/Label.h"

namespace bridge::desktop {

// Above every dialog of the game (they use 200).
constexpr int kOverlayZOrder = 10000;

// A new panel named `name` on the running scene, filled with `background`; one already there under
// that name is replaced. nullptr when no scene is running. It takes every key while it is up. The
// web pages outside it, which float over the scene, get `pageShade` drawn over them: by default
// opaque, so that they are not shown at all, as a phone's full-screen screen covers them.
vl::Node* openOverlay(const std::string& name, const vl::Color4B& background,
                      const vl::Color4B& pageShade = vl::Color4B(0, 0, 0, 255));

// Text centred at `position` (overlay coordinates, which are the visible area's).
vl::Label* addOverlayText(vl::Node* overlay, const std::string& text, float fontSize, vl::Vec2 position);

// A button centred at `position`; `onRelease` runs on touch-ended inside it, on the main thread.
vl::Node* addOverlayButton(vl::Node* overlay, const std::string& name, const std::string& title,
                           vl::Vec2 position, std::function<void()> onRelease);

// What the back key does on the panel (by default nothing), as the phone's own screen would.
void setOverlayBack(vl::Node* overlay, std::function<void()> onBack);

// Removes the panel (with cleanup, so its timers stop). Safe on a panel already removed.
void closeOverlay(vl::Node* overlay);

vl::Size overlaySize();

}  // namespace bridge::desktop
