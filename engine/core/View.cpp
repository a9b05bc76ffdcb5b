/*
 * Keeps the scale between design units and frame pixels and converts points both ways with it. A
 * change of frame size, design size or policy recomputes the two scales, and the visible area and
 * the conversions read them from there. The context attributes and the desktop factory are shared
 * by the whole process, not held per view.
 */
#include "engine/core/View.h"

#include <algorithm>

namespace vl {
namespace {
GLContextAttrs gAttrs;
View::DesktopFactory& desktopFactory() {
    // Built on first use, so a backend can register its factory even during static initialisation.
    static View::DesktopFactory factory;
    return factory;
}
}  // namespace

void View::setGLContextAttrs(const GLContextAttrs& attrs) {
    gAttrs = attrs;
}
GLContextAttrs View::getGLContextAttrs() {
    return gAttrs;
}

void View::setDesktopFactory(DesktopFactory factory) {
    desktopFactory() = std::move(factory);
}

View* View::createDesktop(const std::string& title) {
    if (desktopFactory()) return desktopFactory()(title);
    auto* view = make<View>(Size(720, 1280));
    view->setTitle(title);
    return view;
}

void View::setFrameSize(Size framePixels) {
    frame_ = framePixels;
    updateScale();
}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    design_ = Size(width, height);
    policy_ = policy;
    updateScale();
}

void View::updateScale() {
    // An empty design size would divide by zero; the previous scales stay in force.
    if (design_.width <= 0 || design_.height <= 0) return;
    scaleX_ = frame_.width / design_.width;
    scaleY_ = frame_.height / design_.height;
    // Frame 1080x2400 with design 720x1280 gives scales 1.5 and 1.875. NoBorder takes 1.875 for
    // both, so 576 of the 720 units show across, starting at x = 72; ShowAll takes 1.5.
    if (policy_ == ResolutionPolicy::NoBorder) scaleX_ = scaleY_ = std::max(scaleX_, scaleY_);
    if (policy_ == ResolutionPolicy::ShowAll) scaleX_ = scaleY_ = std::min(scaleX_, scaleY_);
}

Size View::getVisibleSize() const {
    if (policy_ != ResolutionPolicy::NoBorder) return design_;
    return Size(frame_.width / scaleX_, frame_.height / scaleY_);
}

Vec2 View::getVisibleOrigin() const {
    if (policy_ != ResolutionPolicy::NoBorder) return Vec2();
    Size visible = getVisibleSize();
    return Vec2((design_.width - visible.width) / 2, (design_.height - visible.height) / 2);
}

Vec2 View::frameToDesign(Vec2 pixel) const {
    // The design space is centred in the frame.
    float offsetX = (frame_.width - design_.width * scaleX_) / 2;
    // Negative when the design overflows the frame, positive when bars are left.
    float offsetY = (frame_.height - design_.height * scaleY_) / 2;
    return Vec2((pixel.x - offsetX) / scaleX_, (frame_.height - pixel.y - offsetY) / scaleY_);
}

Vec2 View::designToFrame(Vec2 design) const {
    float offsetX = (frame_.width - design_.width * scaleX_) / 2;
    float offsetY = (frame_.height - design_.height * scaleY_) / 2;
    return Vec2(design.x * scaleX_ + offsetX, frame_.height - (design.y * scaleY_ + offsetY));
}

}  // namespace vl
