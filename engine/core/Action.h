/*
 * Declares the actions and the manager that steps them. The manager pairs an action with a node
 * and advances it by the frame's seconds; timed actions turn those seconds into a fraction and
 * apply it in update, while instant ones do their work in execute. Sequence, Spawn and
 * RepeatForever are actions too and drive the ones they hold, so behaviour is built by nesting.
 * Actions are held by RefPtr, but targets are plain pointers that keep no node alive.
 */
#pragma once
// Actions change a node over time. An action runs on one target at a time; a node runs it with
// Node::runAction, which hands it to the ActionManager. Intervals map elapsed time to t in [0, 1].
#include <functional>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Types.h"

namespace vl {

class Node;

class Action : public Ref {
  public:
    // getTarget gives null before the start and after stop. An override of either method has to
    // call the base version to keep that true.
    virtual void startWithTarget(Node* target) { target_ = target; }
    virtual void stop() { target_ = nullptr; }
    virtual void step(float dt) = 0;
    virtual bool isDone() const = 0;
    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

  protected:
    Node* target_ = nullptr;
    // Actions that were never given a tag share -1, so -1 can't pick out one of them.
    int tag_ = -1;
};

// Base for actions with a known length, and the type that the containers below accept.
class FiniteTimeAction : public Action {
  public:
    float getDuration() const { return duration_; }

  public:
    explicit FiniteTimeAction(float duration) : duration_(duration) {}

  protected:
    float duration_;
};

class ActionInterval : public FiniteTimeAction {
  public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    // t runs from 0 to 1 over the duration; the last call always gets exactly 1.
    virtual void update(float t) = 0;

  public:
    explicit ActionInterval(float duration) : FiniteTimeAction(duration) {}

  protected:
    float elapsed_ = 0;
    bool firstTick_ = true;
};

// The duration is 0 and isDone reads done_, so completion doesn't depend on elapsed time.
class ActionInstant : public FiniteTimeAction {
  public:
    void startWithTarget(Node* target) override;
    void step(float) override;
    bool isDone() const override { return done_; }
    virtual void execute() = 0;

  public:
    ActionInstant() : FiniteTimeAction(0) {}

  protected:
    bool done_ = false;
};

class ScaleTo : public ActionInterval {
  public:
    static ScaleTo* create(float duration, float scale) { return create(duration, scale, scale); }
    static ScaleTo* create(float duration, float sx, float sy);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  public:
    ScaleTo(float duration, float sx, float sy) : ActionInterval(duration), endX_(sx), endY_(sy) {}

  protected:
    float startX_ = 1, startY_ = 1, endX_, endY_;
};

class ScaleBy : public ScaleTo {
  public:
    static ScaleBy* create(float duration, float scale) { return create(duration, scale, scale); }
    static ScaleBy* create(float duration, float sx, float sy);
    void startWithTarget(Node* target) override;

  public:
    // The numbers go to the base as end values and also into byX_ and byY_, so they survive if
    // endX_ and endY_ are overwritten for a particular target.
    ScaleBy(float duration, float sx, float sy) : ScaleTo(duration, sx, sy), byX_(sx), byY_(sy) {}

  private:
    float byX_, byY_;
};

class FadeTo : public ActionInterval {
  public:
    static FadeTo* create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  public:
    FadeTo(float duration, uint8_t opacity) : ActionInterval(duration), to_(opacity) {}

  protected:
    uint8_t from_ = 255, to_;
};

class FadeIn : public FadeTo {
  public:
    static FadeIn* create(float duration);

  public:
    // Adds no override, so starting and updating are FadeTo's own; this just fixes the end opacity
    // at 255, the top of a uint8_t.
    explicit FadeIn(float duration) : FadeTo(duration, 255) {}

  private:
};

class FadeOut : public FadeTo {
  public:
    static FadeOut* create(float duration);

  public:
    explicit FadeOut(float duration) : FadeTo(duration, 0) {}

  private:
};

class MoveBy : public ActionInterval {
  public:
    static MoveBy* create(float duration, Vec2 delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  public:
    MoveBy(float duration, Vec2 delta) : ActionInterval(duration), delta_(delta) {}

  protected:
    Vec2 delta_, start_, previous_;
};

class MoveTo : public MoveBy {
  public:
    static MoveTo* create(float duration, Vec2 position);
    void startWithTarget(Node* target) override;

  public:
    // The distance can't be known before there is a target to start from, so the base gets a
    // default delta and end_ keeps the destination.
    MoveTo(float duration, Vec2 position) : MoveBy(duration, {}), end_(position) {}

  private:
    Vec2 end_;
};

class RotateBy : public ActionInterval {
  public:
    static RotateBy* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  public:
    RotateBy(float duration, float degrees) : ActionInterval(duration), by_(degrees) {}

  private:
    float by_, start_ = 0;
};

class DelayTime : public ActionInterval {
  public:
    static DelayTime* create(float duration);
    // Nothing changes on the target: the time kept by ActionInterval is the whole effect.
    void update(float) override {}

  public:
    explicit DelayTime(float duration) : ActionInterval(duration) {}

  private:
};

class CallFunc : public ActionInstant {
  public:
    static CallFunc* create(std::function<void()> fn);
    void execute() override;

  public:
    // The function lives as long as the action, with everything it captured. A captured RefPtr
    // therefore keeps its object alive until the action is released.
    explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}

  private:
    std::function<void()> fn_;
};

class Show : public ActionInstant {
  public:
    static Show* create();
    void execute() override;
};

class Hide : public ActionInstant {
  public:
    static Hide* create();
    void execute() override;
};

class RemoveSelf : public ActionInstant {
  public:
    static RemoveSelf* create(bool cleanup = true);
    void execute() override;

  public:
    explicit RemoveSelf(bool cleanup) : cleanup_(cleanup) {}

  private:
    bool cleanup_;
};

// Runs its actions one after another. Instant actions in a row run in the same frame.
class Sequence : public ActionInterval {
  public:
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    // Arguments must convert to FiniteTimeAction*, so passing a RepeatForever doesn't compile. An
    // action that never finishes would block those after it.
    template <class... A>
    static Sequence* create(A*... actions) {
        return create(std::vector<FiniteTimeAction*>{actions...});
    }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    // Completion is counted in actions, not seconds: with three actions it turns true when index_
    // reaches 3. An empty list gives 0 >= 0 and is done from the start.
    bool isDone() const override { return index_ >= actions_.size(); }
    // ActionInterval declares update pure virtual, so a body is required; the overridden step does
    // the work.
    void update(float) override {}
    void stop() override;

  public:
    explicit Sequence(const std::vector<FiniteTimeAction*>& actions);

  private:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    size_t index_ = 0;
    bool currentStarted_ = false;
};

// Runs its actions side by side; done when the longest is done.
class Spawn : public ActionInterval {
  public:
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    template <class... A>
    static Spawn* create(A*... actions) {
        return create(std::vector<FiniteTimeAction*>{actions...});
    }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    void update(float) override {}
    void stop() override;

  public:
    explicit Spawn(const std::vector<FiniteTimeAction*>& actions);

  private:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
};

class RepeatForever : public Action {
  public:
    static RepeatForever* create(FiniteTimeAction* action);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    // Never finishes by itself, so it has to be removed by action, tag or target.
    bool isDone() const override { return false; }
    void stop() override;

  public:
    explicit RepeatForever(FiniteTimeAction* action) : inner_(action) {}

  private:
    RefPtr<FiniteTimeAction> inner_;
};

// Runs every action of every node; paused with its target.
class ActionManager {
  public:
    void addAction(Action* action, Node* target, bool paused);
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    size_t getNumberOfRunningActionsInTarget(Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    // Director::mainLoop calls this after the timers and before drawing, so the frame shows what
    // the actions just set.
    void update(float dt);

  private:
    struct Entry {
        RefPtr<Action> action;
        // Not a reference: the entries of a node must be removed before the node is destroyed, or
        // this pointer dangles.
        Node* target;
        bool paused;
        bool removed = false;
    };
    std::vector<Entry> entries_;
    bool updating_ = false;
    void compact();
};

}  // namespace vl
