/*
 * Keeps a native view in step with its node: entering, leaving, visibility changes and drawing
 * each update whether it shows, and drawing also moves it.
 */
#include "engine/ui/NativeView.h"

namespace vl {

void NativeView::showIfOnScreen() {
    if (NativeViewImpl* impl = nativeImpl()) impl->setVisible(isRunning() && isVisibleInTree());
}

void NativeView::setVisible(bool visible) {
    Node::setVisible(visible);
    showIfOnScreen();
}

void NativeView::onEnter() {
    Node::onEnter();
    showIfOnScreen();
}

void NativeView::onExit() {
    Node::onExit();
    if (NativeViewImpl* impl = nativeImpl()) impl->setVisible(false);
}

void NativeView::draw(Renderer&, const Affine& toWorld) {
    NativeViewImpl* impl = nativeImpl();
    if (!impl) return;
    const Size& s = getContentSize();
    // The frame goes first, so the view never appears at an old place.
    impl->setFrame(toWorld.applyToRect(Rect(0, 0, s.width, s.height)));
    showIfOnScreen();
}

}  // namespace vl
