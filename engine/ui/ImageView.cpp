/*
 * Shows one image stretched over the node's content size, tinted by the node's colour and
 * displayed opacity. loadTexture() measures the file and draw() maps all of its pixels onto the
 * size set by then.
 */
#include "engine/ui/ImageView.h"

#include "engine/core/Renderer.h"

namespace vl {

ImageView* ImageView::create(const std::string& imageFile) {
    auto* view = make<ImageView>();
    if (!imageFile.empty()) view->loadTexture(imageFile);
    return view;
}

void ImageView::loadTexture(const std::string& imageFile) {
    image_ = loadImageInfo(imageFile);
    // Replaces a size set earlier; a failed load leaves an empty one.
    setContentSize(image_.pixels);
}

void ImageView::draw(Renderer& renderer, const Affine& toWorld) {
    if (!image_.ok) return;
    const Size& s = getContentSize();
    renderer.drawImage(image_.fullPath, Rect(0, 0, image_.pixels.width, image_.pixels.height), toWorld,
                       Rect(0, 0, s.width, s.height), Color4B(getColor(), getDisplayedOpacity()));
}

}  // namespace vl
