#pragma once
// A picture from an image file. Its content size is the image's size in pixels (one design unit per
// pixel), or the size of the texture rect when one is set. A file that cannot be found or read
// gives an empty sprite (zero size, draws nothing); the failure is logged once per file name.
#include <string>

#include "engine/core/Node.h"
#include "engine/ui/ImageInfo.h"

namespace vl {

class Sprite : public Node {
  public:
    // Never null: a missing file still gives a (empty) sprite, so a layout keeps going.
    static Sprite* create(const std::string& filename = "");
    // Only the part `rectPixels` (origin top-left, y down) of the image.
    static Sprite* create(const std::string& filename, const Rect& rectPixels);

    // Replaces the image; the content size follows the new image and any texture rect is dropped.
    // Returns false (and leaves an empty sprite) when the file cannot be used.
    bool setTexture(const std::string& filename);
    // A part of the image in pixels; the content size becomes the rect's size.
    void setTextureRect(const Rect& rectPixels);
    // The part of the image shown: the texture rect, or the whole image.
    Rect getTextureRect() const;
    bool hasImage() const { return image_.ok; }
    // Full path of the image file; empty when there is none.
    const std::string& getFilePath() const { return image_.fullPath; }
    const std::string& getFileName() const { return fileName_; }
    Size getImagePixelSize() const { return image_.pixels; }

    void setFlippedX(bool flipped) { flippedX_ = flipped; }
    bool isFlippedX() const { return flippedX_; }

    void draw(Renderer& renderer, const Affine& toWorld) override;

    Sprite() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

  protected:
    // Colour and displayed opacity as the tint handed to the renderer.
    Color4B tint() const;

  private:
    ImageInfo image_;
    std::string fileName_;
    Rect textureRect_;
    bool hasTextureRect_ = false;
    bool flippedX_ = false;
};

}  // namespace vl
