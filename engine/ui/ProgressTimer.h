#pragma once
// A bar that shows part of a sprite's image. The bar grows from the midpoint (a fraction of the
// size, per axis) outwards; the change rate says which axes grow (1) and which are always whole
// (0). Midpoint (0, y) with rate (1, 0) is a bar filling from left to right.
// Only the bar type exists: a radial timer cannot be drawn as a cropped rectangle.
#include "engine/core/Action.h"
#include "engine/ui/Sprite.h"

namespace vl {

class ProgressTimer : public Node {
  public:
    enum class Type { BAR, RADIAL };

    static ProgressTimer* create(Sprite* sprite);

    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return sprite_.get(); }
    // RADIAL is refused with a log line; the timer stays a bar.
    void setType(Type type);
    Type getType() const { return Type::BAR; }
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return midpoint_; }
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return changeRate_; }
    // Kept within 0..100.
    void setPercentage(float percentage);
    float getPercentage() const { return percentage_; }

    // The shown part of the image, in the timer's space (y up).
    Rect getVisibleRect() const;

    void draw(Renderer& renderer, const Affine& toWorld) override;

    ProgressTimer() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

  private:
    RefPtr<Sprite> sprite_;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 changeRate_{1, 1};
    float percentage_ = 0;
};

// Moves a progress timer's percentage to `to` (from where it stands, or from `from`).
class ProgressTo : public ActionInterval {
  public:
    static ProgressTo* create(float duration, float to);
    void startWithTarget(Node* target) override;
    void update(float t) override;

    ProgressTo(float duration, float to) : ActionInterval(duration), to_(to) {}

  protected:
    float from_ = 0, to_;
};

class ProgressFromTo : public ProgressTo {
  public:
    static ProgressFromTo* create(float duration, float from, float to);
    void startWithTarget(Node* target) override;

    ProgressFromTo(float duration, float from, float to) : ProgressTo(duration, to), start_(from) {}

  private:
    float start_;
};

}  // namespace vl
