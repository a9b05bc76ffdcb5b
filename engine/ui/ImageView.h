#pragma once
// A picture that can take touches (off by default, as for any picture): the same touch phases as a
// button, with a single image. Its content size is the image's size until set otherwise; the image
// is stretched over the content size.
#include <string>

#include "engine/ui/ImageInfo.h"
#include "engine/ui/Widget.h"

namespace vl {

class ImageView : public Widget {
  public:
    // Never null; a missing file gives an empty view (logged once per name).
    static ImageView* create(const std::string& imageFile = "");
    void loadTexture(const std::string& imageFile);
    const std::string& getFilePath() const { return image_.fullPath; }
    bool hasImage() const { return image_.ok; }

    void draw(Renderer& renderer, const Affine& toWorld) override;

    ImageView() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

  private:
    ImageInfo image_;
};

}  // namespace vl
