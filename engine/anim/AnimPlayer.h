#pragma once
// A node that plays one animation of a registered pack. Frames advance on the node's per-frame
// update, so the animation runs on the game's clock and pauses with the node.
//
//   auto* player = AnimPlayer::create("tap_effect");
//   player->setPlayEndCallback([](AnimPlayer* p) { p->removeFromParent(); });
//   player->play("tap_effect_left/effect_left", 1, 0);
//   parent->addChild(player, 9);
//
// The end-of-play callback runs on the first update at which the last frame of the last pass has
// had its full time. An unknown pack or animation plays nothing and ends on the first update
// (logged once per name), so a flow waiting on the callback never hangs. The callback may remove
// the player, replace the callback or start another play.
#include <functional>
#include <memory>
#include <string>

#include "engine/anim/AnimPack.h"
#include "engine/core/Node.h"

namespace vl {

class AnimPlayer : public Node {
  public:
    using PlayEndCallback = std::function<void(AnimPlayer*)>;

    // Bound to the registered pack `packName` ("piece" or "piece.ssbp"). Never null: a player on an
    // unknown pack ends every play at once.
    static AnimPlayer* create(const std::string& packName);

    // Plays "animation/motion" `loops` times (0 = until stopped), the first pass from `startFrame`
    // (clamped to the animation) and the others from frame 0.
    void play(const std::string& animationName, int loops = 1, int startFrame = 0);
    // Stops without calling back.
    void stop();
    void setPlayEndCallback(const PlayEndCallback& callback) { endCallback_ = callback; }

    bool isPlaying() const { return state_ != State::Idle; }
    const std::string& getPackName() const { return packName_; }
    const std::string& getPlayingAnimationName() const { return animationName_; }
    // The frame shown now within the current pass.
    int getFrame() const;
    int getFrameCount() const { return animation_ ? animation_->frames : 0; }

    void update(float dt) override;
    void draw(Renderer& renderer, const Affine& toWorld) override;

    AnimPlayer() = default;

  private:
    enum class State { Idle, Playing, EndPending };

    std::string packName_;
    std::shared_ptr<const AnimPack> pack_;
    const Animation* animation_ = nullptr;
    std::string animationName_;
    State state_ = State::Idle;
    int loops_ = 1;
    int startFrame_ = 0;
    double elapsed_ = 0;
    long long framesAdvanced_ = 0;
    PlayEndCallback endCallback_;

    bool finishedAllPasses() const;
    void finish();
};

}  // namespace vl
