/*
 * Shows one of three images according to the widget's state and keeps an optional title label as a
 * child centred over it. Changes to the normal image or to the title's text, font or size go
 * through fitToContent(), which sets the content size and recentres the title; draw() then
 * stretches the current image over that size.
 */
#include "engine/ui/Button.h"

#include "engine/core/Renderer.h"

namespace vl {
namespace {

ImageInfo loadOptional(const std::string& file) {
    return file.empty() ? ImageInfo{} : loadImageInfo(file);
}

}  // namespace

Button* Button::create(const std::string& normalImage, const std::string& pressedImage,
                       const std::string& disabledImage) {
    auto* button = make<Button>();
    button->loadTextures(normalImage, pressedImage, disabledImage);
    return button;
}

Button::~Button() = default;

void Button::loadTextures(const std::string& normal, const std::string& pressed,
                          const std::string& disabled) {
    loadTextureNormal(normal);
    loadTexturePressed(pressed);
    loadTextureDisabled(disabled);
}

void Button::loadTextureNormal(const std::string& file) {
    normal_ = loadOptional(file);
    fitToContent();
}

void Button::loadTexturePressed(const std::string& file) {
    pressed_ = loadOptional(file);
}

void Button::loadTextureDisabled(const std::string& file) {
    disabled_ = loadOptional(file);
}

const ImageInfo& Button::currentImage() const {
    // Disabled wins over highlighted. Each state needs its own image to count, so a disabled
    // button without a disabled image falls through to the pressed or the normal one.
    if (!isEnabled() && disabled_.ok) return disabled_;
    if (isHighlighted() && pressed_.ok) return pressed_;
    return normal_;
}

const std::string& Button::getCurrentImagePath() const {
    return currentImage().fullPath;
}

Label* Button::ensureTitle() {
    if (!title_) {
        // The label is made on first use from the stored font, size and colour, so setters called
        // before there is a title still take effect.
        title_ = Label::createWithTTF("", titleFont_, titleFontSize_);
        title_->setColor(titleColor_);
        addChild(title_, 1, "title");
    }
    return title_;
}

void Button::fitToContent() {
    // With a readable normal image of 200 by 80 the size is 200 by 80 and the title sits at (100,
    // 40); without one, the title's own size is used.
    setContentSize(normal_.ok || !title_ ? normal_.pixels : title_->getContentSize());
    if (!title_) return;
    const Size& s = getContentSize();
    title_->setAnchorPoint(Vec2(0.5f, 0.5f));
    title_->setPosition(s.width / 2, s.height / 2);
}

void Button::setTitleText(const std::string& text) {
    // Clearing a title that was never set creates no label; clearing an existing one keeps the
    // label with empty text.
    if (text.empty() && !title_) return;
    ensureTitle()->setString(text);
    fitToContent();
}

std::string Button::getTitleText() const {
    return title_ ? title_->getString() : "";
}

void Button::setTitleFontName(const std::string& fontFile) {
    titleFont_ = fontFile;
    if (title_) title_->setFontFile(fontFile);
    fitToContent();
}

void Button::setTitleFontSize(float size) {
    titleFontSize_ = size;
    if (title_) title_->setFontSize(size);
    fitToContent();
}

void Button::setTitleColor(const Color3B& color) {
    titleColor_ = color;
    if (title_) title_->setColor(color);
}

void Button::draw(Renderer& renderer, const Affine& toWorld) {
    const ImageInfo& image = currentImage();
    if (!image.ok) return;
    const Size& s = getContentSize();
    // Every state is stretched over the normal image's size, so a layout never jumps on press.
    renderer.drawImage(image.fullPath, Rect(0, 0, image.pixels.width, image.pixels.height), toWorld,
                       Rect(0, 0, s.width, s.height), Color4B(getColor(), getDisplayedOpacity()));
}

}  // namespace vl
