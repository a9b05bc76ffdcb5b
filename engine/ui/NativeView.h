#pragma once
// A node that holds the place of a native view drawn over the game's frame by the backend (a web
// page, a movie). The view follows the node's rectangle at every frame the node is drawn, shows
// only while the node is on screen and visible, and hides when the node leaves the screen: a native
// view would otherwise stay over the next screen.
#include "engine/core/Node.h"

namespace vl {

// What every native view's implementation takes from its node.
class NativeViewImpl {
  public:
    virtual ~NativeViewImpl() = default;
    // Shown only while the node is visible and on screen.
    virtual void setVisible(bool visible) = 0;
    // Where the view goes, in world (design) units; given at every frame the node is drawn. A view
    // hidden through an invisible ancestor is not drawn: a backend hides a view that got no frame.
    virtual void setFrame(const Rect& world) = 0;
};

class NativeView : public Node {
  public:
    void setVisible(bool visible) override;
    void onEnter() override;
    void onExit() override;
    void draw(Renderer& renderer, const Affine& toWorld) override;

  protected:
    // The implementation kept in place; null until the subclass made it.
    virtual NativeViewImpl* nativeImpl() const = 0;

  private:
    void showIfOnScreen();
};

}  // namespace vl
