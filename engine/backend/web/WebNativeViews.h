#pragma once
// The browser's own views over the canvas: an iframe per web view, a <video> element per movie, each
// placed at its node's rectangle every frame and hidden in a frame that did not place it. Their events
// (a page loaded, a script-interface call, a movie playing or ended) reach the nodes at the start of
// the next frame, like any other main-thread work.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Types.h"
#include "engine/ui/VideoPlayer.h"
#include "engine/ui/WebView.h"

namespace vl {

class WebOverlay {
  public:
    virtual ~WebOverlay() = default;
    // After the scene was drawn: show the element where the node was drawn this frame, or hide it.
    virtual void endFrame(uint64_t frame, const Affine& worldToCanvas, bool away) = 0;
};

class WebOverlays {
  public:
    void add(WebOverlay* overlay) { overlays_.push_back(overlay); }
    void remove(WebOverlay* overlay);
    void endFrame(uint64_t frame, const Affine& worldToCanvas, bool away);

  private:
    std::vector<WebOverlay*> overlays_;
};

// Installs the factories of both views; nullptr puts the headless ones back.
void installWebNativeViews(const std::shared_ptr<WebOverlays>& overlays);

}  // namespace vl
