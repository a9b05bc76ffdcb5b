#pragma once
// The headless backend: a fixed frame size, fixed steps of 1/60 s on the virtual clock, touches
// and keys injected through the real dispatcher. The tests and the benchmarks run on it.
#include <memory>
#include <string>

#include "engine/backend/Backend.h"
#include "engine/backend/headless/RecordingRenderer.h"
#include "engine/core/Event.h"
#include "engine/core/Types.h"

namespace vl {

class Node;

class HeadlessBackend : public Backend {
  public:
    // The headless audio engine (it plays nothing and records every call) and libcurl.
    static void installDefaults();

    // Resets the director, installs a view factory for `framePixels`, the recording renderer and
    // the virtual clock starting at `startEpochSeconds`.
    explicit HeadlessBackend(Size framePixels = Size(720, 1280), double startEpochSeconds = 1767225600.0);
    // Resets the director again and goes back to the real clock.
    ~HeadlessBackend() override;

    bool launch(Application& app) override;
    // Runs one frame: the clock moves by 1/60 s, then the director runs its frame.
    void frame() override;
    // Frames until the director has ended (the game must end it).
    int run(Application& app) override;
    // Runs whole frames covering `seconds` (rounded to the nearest frame).
    void step(double seconds);
    void frames(int count);
    // Game time since the backend started.
    double elapsed() const { return elapsed_; }

    // Touches in world (design) units; one finger at a time is enough for the game.
    void touchDown(Vec2 world, int id = 0);
    void touchMove(Vec2 world, int id = 0);
    void touchUp(int id = 0);
    void touchCancel(int id = 0);
    void keyPress(KeyCode code);  // pressed and released

    RecordingRenderer& renderer() override { return renderer_; }
    Size frameSize() const override { return frame_; }

  private:
    Size frame_;
    RecordingRenderer renderer_;
    double elapsed_ = 0;
    struct Fingers;
    std::unique_ptr<Fingers> fingers_;
};

// Text dump of a tree: name, class, z-order, position, bounding box, visibility; for failure messages.
std::string dumpNodeTree(Node* root);
// Follows a path of child names ("main/footer/fotter_btn_1"); nullptr when a step is missing.
Node* findNodeByPath(Node* root, const std::string& path);
// First node in the subtree (depth first, drawing order) with this name.
Node* findNodeByName(Node* root, const std::string& name);

}  // namespace vl
