#pragma once
// The five one-time tutorial pictures of the main screen. `showTutorial` puts one overlay on a node;
// an instance is the main screen's tutorial flow, owned by its main screen, which runs its checks at
// the steps named below. It holds the time since the last overlay was shown.
//
// Each tutorial is shown once per player: its flag is stored before its overlay goes up, so leaving
// the app with the overlay up does not show it again. An overlay takes every touch on the screen
// until a touch ends after it has been up for more than a second; the back key leaves it alone.
// When two are due at once both are added, and the later one waits hidden until the first goes.
#include <functional>
#include <string>
#include <vector>

namespace vl {
class Node;
}
class MainScreen;

class Tutorial {
  public:
    static constexpr const char* kLayerName = "tag_tutorial_layer";
    static constexpr int kLayerZOrder = 200;
    static constexpr const char* kScreenName = "チュートリアル画面";
    // An overlay stays for touches that end within this many seconds of its showing.
    static constexpr float kMinShowSeconds = 1.0f;

    // The overlay of `kind` (1 to 5) on `node`; `callback` runs each time a touch on it ends.
    static void showTutorial(vl::Node* node, int kind, const std::function<void()>& callback);
    // The picture of tutorial `kind`.
    static std::string pictureOf(int kind);
    // The kinds the becomes-visible step shows now, in showing order: 1 and 5 while their flags
    // are not stored, 5 only once chapter 1 is released.
    static std::vector<int> dueVisibleTutorials();

    explicit Tutorial(MainScreen& screen) : screen(screen) {}
    virtual ~Tutorial() = default;
    Tutorial(const Tutorial&) = delete;
    Tutorial& operator=(const Tutorial&) = delete;

    // The screen's per-frame step: the overlay's show time counts on.
    virtual void update(float dt);
    // Tap accounting: tutorials 2 and 4 on the 4th and 8th tap.
    virtual void checkTapTutorials();
    // Becomes-visible step once the prologue was read: tutorials 1 and 5.
    virtual void checkVisibleTutorials();
    // The heart-empty flow: tutorial 3; true when it was shown, which ends that flow.
    virtual bool checkHeartEmptyTutorial();
    // A touch on the overlay ended: it goes once it has been shown for more than a second.
    virtual void tutorialCallback();

    float getTutorialShowTime() const { return tutorialShowTime; }
    void setTutorialShowTime(float seconds) { tutorialShowTime = seconds; }

  protected:
    MainScreen& screen;

  private:
    // Stores the flag of `kind`, restarts the show time and puts the overlay on the screen.
    void show(int kind);

    float tutorialShowTime = 0;
};
