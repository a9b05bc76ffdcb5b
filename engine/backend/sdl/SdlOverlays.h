#pragma once
// Web pages and movies float over the game, as native views do over a phone's game view: their
// nodes only say where they go, and the backend draws every shown overlay after the scene.
#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/Types.h"

namespace vl {

class SdlRenderer;

class SdlOverlay {
  public:
    virtual ~SdlOverlay() = default;
    // Draws over the scene in world units. Called once per frame after the scene was drawn.
    virtual void drawOver(SdlRenderer& renderer) = 0;
    // The window went away (minimised, hidden) or came back; nothing is drawn meanwhile.
    virtual void setAway(bool) {}
};

class SdlOverlays {
  public:
    void add(SdlOverlay* overlay) { overlays_.push_back(overlay); }
    void remove(SdlOverlay* overlay) {
        overlays_.erase(std::remove(overlays_.begin(), overlays_.end(), overlay), overlays_.end());
    }
    void setAway(bool away) {
        std::vector<SdlOverlay*> copy = overlays_;
        for (SdlOverlay* overlay : copy) overlay->setAway(away);
    }
    void drawAll(SdlRenderer& renderer) {
        std::vector<SdlOverlay*> copy = overlays_;  // drawing may report events that remove one
        for (SdlOverlay* overlay : copy)
            if (std::find(overlays_.begin(), overlays_.end(), overlay) != overlays_.end())
                overlay->drawOver(renderer);
    }

  private:
    std::vector<SdlOverlay*> overlays_;
};

// Keeps an overlay in the registry for as long as both live.
class OverlayMembership {
  public:
    OverlayMembership(std::weak_ptr<SdlOverlays> registry, SdlOverlay* overlay)
        : registry_(std::move(registry)), overlay_(overlay) {
        if (auto r = registry_.lock()) r->add(overlay_);
    }
    ~OverlayMembership() {
        if (auto r = registry_.lock()) r->remove(overlay_);
    }
    OverlayMembership(const OverlayMembership&) = delete;
    OverlayMembership& operator=(const OverlayMembership&) = delete;

  private:
    std::weak_ptr<SdlOverlays> registry_;
    SdlOverlay* overlay_;
};

}  // namespace vl
