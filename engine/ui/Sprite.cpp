/*
 * Draws an image, or a pixel rectangle cut from it, stretched over the node's content size.
 * setTexture() drops an earlier rectangle and resets the size to the whole image, so
 * setTextureRect() has to come after it.
 */
#include "engine/ui/Sprite.h"

#include "engine/core/Renderer.h"

namespace vl {

Sprite* Sprite::create(const std::string& filename) {
    auto* sprite = make<Sprite>();
    if (!filename.empty()) sprite->setTexture(filename);
    return sprite;
}

Sprite* Sprite::create(const std::string& filename, const Rect& rectPixels) {
    auto* sprite = create(filename);
    // Without an image the rectangle is ignored, so the sprite keeps its empty size.
    if (sprite->hasImage()) sprite->setTextureRect(rectPixels);
    return sprite;
}

bool Sprite::setTexture(const std::string& filename) {
    fileName_ = filename;
    image_ = loadImageInfo(filename);
    hasTextureRect_ = false;
    setContentSize(image_.pixels);
    return image_.ok;
}

void Sprite::setTextureRect(const Rect& rectPixels) {
    textureRect_ = rectPixels;
    hasTextureRect_ = true;
    setContentSize(rectPixels.size);
}

Rect Sprite::getTextureRect() const {
    if (hasTextureRect_) return textureRect_;
    return Rect(0, 0, image_.pixels.width, image_.pixels.height);
}

Color4B Sprite::tint() const {
    return Color4B(getColor(), getDisplayedOpacity());
}

void Sprite::draw(Renderer& renderer, const Affine& toWorld) {
    if (!image_.ok) return;
    const Size& size = getContentSize();
    Affine transform = toWorld;
    if (flippedX_) {
        Affine mirror;
        // Sends x to width - x, so at width 100 the point 30 lands on 70 and the mirrored image
        // still covers the same area.
        mirror.a = -1;
        mirror.tx = size.width;
        transform = toWorld * mirror;
    }
    renderer.drawImage(image_.fullPath, getTextureRect(), transform, Rect(0, 0, size.width, size.height),
                       tint());
}

}  // namespace vl
