#pragma once
// The experience bar above the main picture: a frame, a bar of the chapter's exp and a label of
// current and needed exp. It reads the exp rules every frame, so it never shows a stale value.
#include "engine/core/Node.h"

namespace vl {
class Label;
class ProgressTimer;
}  // namespace vl

class ExpBox : public vl::Node {
  public:
    static ExpBox* create();
    bool init();

    // Both are children of the box; the setters only store the pointer.
    virtual vl::ProgressTimer* getExpProgress() const { return expProgress; }
    virtual void setExpProgress(vl::ProgressTimer* progress) { expProgress = progress; }
    virtual vl::Label* getExpLabel() const { return expLabel; }
    virtual void setExpLabel(vl::Label* label) { expLabel = label; }

    void update(float dt) override;

    ExpBox() = default;

  private:
    vl::ProgressTimer* expProgress = nullptr;
    vl::Label* expLabel = nullptr;

    vl::Node* addFrame();
    void addProgressBar();
    void addLabel(const vl::Node* frame);
};
