/*
 * Plays an animation by turning summed time into a frame number and drawing each part at that
 * frame. play() selects the animation and resets the counters, update() advances them and calls
 * finish() after the last pass, and draw() samples the keys at getFrame(). A missing or empty
 * animation waits in EndPending, so its callback comes from the next update and never from inside
 * play(). The animation pointer leads into the pack, which the player keeps alive through its
 * shared_ptr.
 */
#include "engine/anim/AnimPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimPackRegistry.h"
#include "engine/core/Renderer.h"

namespace vl {

namespace {

// Time is summed in seconds; this keeps a frame that ends exactly on a tick from slipping a tick
// through rounding.
constexpr double kFrameEpsilon = 1e-4;

// Keys give degrees clockwise while the y axis points up, where positive angles turn
// counterclockwise, hence the minus sign. Each scale multiplies its own axis before the rotation.
Affine partTransform(const AnimKey& k) {
    float radians = -k.rotation * static_cast<float>(M_PI) / 180.0f;
    float c = std::cos(radians), s = std::sin(radians);
    Affine t;
    t.a = c * k.scaleX;
    t.b = s * k.scaleX;
    t.c = -s * k.scaleY;
    t.d = c * k.scaleY;
    t.tx = k.x;
    t.ty = k.y;
    return t;
}

}  // namespace

AnimPlayer* AnimPlayer::create(const std::string& packName) {
    auto* player = make<AnimPlayer>();
    player->packName_ = packName;
    player->pack_ = AnimPackRegistry::getInstance().findPack(packName);
    if (!player->pack_)
        AnimPackRegistry::getInstance().warnOnce("unknown-pack:" + AnimPackRegistry::keyFor(packName),
                                                 "no registered pack named " + packName);
    return player;
}

void AnimPlayer::play(const std::string& animationName, int loops, int startFrame) {
    animationName_ = animationName;
    animation_ = pack_ ? pack_->find(animationName) : nullptr;
    if (pack_ && !animation_)
        AnimPackRegistry::getInstance().warnOnce(
            "unknown-animation:" + pack_->name + ":" + animationName,
            "pack " + pack_->name + " has no animation " + animationName);
    // A negative count becomes 0, which means play until stopped.
    loops_ = std::max(loops, 0);
    int frames = animation_ ? animation_->frames : 0;
    startFrame_ = frames > 0 ? std::clamp(startFrame, 0, frames - 1) : 0;
    elapsed_ = 0;
    framesAdvanced_ = 0;
    state_ = animation_ && frames > 0 ? State::Playing : State::EndPending;
    scheduleUpdate();
}

// The animation and its counters stay, so draw() goes on showing the frame reached.
void AnimPlayer::stop() {
    state_ = State::Idle;
    unscheduleUpdate();
}

int AnimPlayer::getFrame() const {
    if (!animation_ || animation_->frames <= 0) return 0;
    long long absolute = startFrame_ + framesAdvanced_;
    // Once all passes are over the remainder would wrap to frame 0, so the last frame is held
    // instead.
    if (finishedAllPasses()) return animation_->frames - 1;
    return static_cast<int>(absolute % animation_->frames);
}

bool AnimPlayer::finishedAllPasses() const {
    if (loops_ == 0 || !animation_) return false;
    // The start frame counts as already played: with 24 frames, 2 loops and start 6, the end comes
    // after 42 more frames.
    return startFrame_ + framesAdvanced_ >= static_cast<long long>(loops_) * animation_->frames;
}

void AnimPlayer::update(float dt) {
    if (state_ == State::Idle) return;
    if (state_ == State::Playing) {
        elapsed_ += dt;
        // Computed from the total time at each update, so fractions of a frame carry over. A total
        // of 0.99995 frames already counts as 1.
        framesAdvanced_ = static_cast<long long>(std::floor(elapsed_ * pack_->fps + kFrameEpsilon));
        if (!finishedAllPasses()) return;
    }
    finish();
}

void AnimPlayer::finish() {
    // Set to idle before the callback runs, so that a play() started inside it keeps its new state
    // and its scheduled update.
    state_ = State::Idle;
    unscheduleUpdate();
    // The callback usually removes this player; the pool keeps it alive until the frame ends.
    retain();
    autorelease();
    // Runs a copy, because the callback may replace endCallback_ and would otherwise destroy the
    // function being executed.
    PlayEndCallback callback = endCallback_;
    if (callback) callback(this);
}

void AnimPlayer::draw(Renderer& renderer, const Affine& toWorld) {
    if (!animation_) return;
    float frame = static_cast<float>(getFrame());
    uint8_t opacity = getDisplayedOpacity();
    for (const AnimPart& part : animation_->parts) {
        if (part.keys.empty() || part.fullPath.empty()) continue;
        AnimKey k = sampleKeys(part.keys, frame);
        // An alpha of 0.5 at opacity 255 gives 127.5, rounded to 128. Parts that round to 0 are
        // not sent to the renderer.
        auto alpha = static_cast<uint8_t>(std::lround(k.alpha * opacity));
        if (alpha == 0) continue;
        // Centred on the origin, so the part scales and turns about its middle.
        Rect rect(-part.width / 2, -part.height / 2, part.width, part.height);
        renderer.drawImage(part.fullPath, Rect(), toWorld * partTransform(k), rect,
                           Color4B(getColor(), alpha));
    }
}

}  // namespace vl
