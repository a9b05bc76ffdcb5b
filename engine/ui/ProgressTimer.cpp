/*
 * Draws a cropped part of a sprite's image and animates how much of it shows. For each axis
 * shownSpan() turns midpoint, change rate and progress into an interval, getVisibleRect() scales
 * both to the content size, and draw() cuts the matching source rectangle. The sprite only
 * supplies image, colour and opacity. The actions work through setPercentage(), so its limits
 * apply to them too.
 */
#include "engine/ui/ProgressTimer.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Renderer.h"

namespace vl {
namespace {

float clamp01(float v) {
    return std::min(1.0f, std::max(0.0f, v));
}

// The shown interval [begin, end] (fractions of the whole) of one axis.
void shownSpan(float midpoint, float rate, float progress, float& begin, float& end) {
    // Midpoint 0.5, rate 1 and progress 0.4 show 0.3 to 0.7; midpoint 0 would show 0 to 0.4. The
    // interval stays within 0..1 only while the inputs do, which is why the setters clamp them.
    float shown = (1 - rate) + rate * progress;  // rate 0: always whole
    begin = midpoint * (1 - shown);
    end = begin + shown;
}

}  // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    auto* timer = make<ProgressTimer>();
    timer->setSprite(sprite);
    return timer;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    sprite_ = sprite;
    // The size is copied once; resizing the sprite later does not resize the timer.
    setContentSize(sprite ? sprite->getContentSize() : Size());
}

void ProgressTimer::setType(Type type) {
    if (type == Type::RADIAL)
        logWarning("progress", "radial progress timers are not supported; drawn as a bar");
}

void ProgressTimer::setMidpoint(const Vec2& midpoint) {
    midpoint_ = Vec2(clamp01(midpoint.x), clamp01(midpoint.y));
}

void ProgressTimer::setBarChangeRate(const Vec2& rate) {
    changeRate_ = Vec2(clamp01(rate.x), clamp01(rate.y));
}

void ProgressTimer::setPercentage(float percentage) {
    percentage_ = std::min(100.0f, std::max(0.0f, percentage));
}

Rect ProgressTimer::getVisibleRect() const {
    float progress = percentage_ / 100, x0, x1, y0, y1;
    shownSpan(midpoint_.x, changeRate_.x, progress, x0, x1);
    shownSpan(midpoint_.y, changeRate_.y, progress, y0, y1);
    const Size& s = getContentSize();
    return Rect(x0 * s.width, y0 * s.height, (x1 - x0) * s.width, (y1 - y0) * s.height);
}

void ProgressTimer::draw(Renderer& renderer, const Affine& toWorld) {
    if (!sprite_ || !sprite_->hasImage()) return;
    Rect shown = getVisibleRect();
    // Also protects the divisions below, since a content size of zero makes the shown size zero.
    if (shown.size.width <= 0 || shown.size.height <= 0) return;
    const Size& s = getContentSize();
    Rect texture = sprite_->getTextureRect();
    // With an image 200 high on a node 100 high, sy is 2; showing y from 0 to 25 then reads 50
    // rows starting at (100 - 25) * 2 = 150.
    float sx = texture.size.width / s.width, sy = texture.size.height / s.height;
    // Source pixels run top-down, the node's space bottom-up.
    Rect source(texture.origin.x + shown.origin.x * sx, texture.origin.y + (s.height - shown.getMaxY()) * sy,
                shown.size.width * sx, shown.size.height * sy);
    const Color3B& a = getColor();
    const Color3B& b = sprite_->getColor();
    Color4B tint(uint8_t(a.r * b.r / 255), uint8_t(a.g * b.g / 255), uint8_t(a.b * b.b / 255),
                 uint8_t(getDisplayedOpacity() * sprite_->getOpacity() / 255));
    renderer.drawImage(sprite_->getFilePath(), source, toWorld, shown, tint);
}

ProgressTo* ProgressTo::create(float duration, float to) {
    return make<ProgressTo>(duration, to);
}

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read when the action starts, not when it is created, so it continues from wherever the timer
    // stands by then. On a target of another class the action has no effect.
    if (auto* timer = dynamic_cast<ProgressTimer*>(target)) from_ = timer->getPercentage();
}

void ProgressTo::update(float t) {
    if (auto* timer = dynamic_cast<ProgressTimer*>(target_)) timer->setPercentage(from_ + (to_ - from_) * t);
}

ProgressFromTo* ProgressFromTo::create(float duration, float from, float to) {
    return make<ProgressFromTo>(duration, from, to);
}

void ProgressFromTo::startWithTarget(Node* target) {
    ProgressTo::startWithTarget(target);
    // Has to follow the base call, which sets from_ to the timer's current percentage.
    from_ = start_;
}

}  // namespace vl
