#pragma once
// The screen the game is played on: the tap button with the heart gauge drawn on it, the puzzle
// picture of the chapter, the experience bar and the footer buttons. A tap spends one point of the
// gauge and adds exp; a released story plays the release effect of its puzzle cover and then opens
// the story player. Built once per run; every other screen is pushed over it, so onEnter (the
// screen becomes visible) and onExit (it is hidden) run many times.
// The menus and incentives, fever time and the tutorials are flows the screen owns (MainMenuFlow,
// FeverTime, Tutorial): its per-frame step makes one call into each, and the flows reach the
// screen through MainScreen, what they may ask of it.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Widget.h"
#include "game/bonus/IncentiveResult.h"
#include "game/main/ExpBox.h"
#include "game/main/MainScreen.h"

namespace vl {
class AnimPlayer;
class ClippingNode;
}  // namespace vl
class FeverTime;
class MainMenuFlow;
class Tutorial;

class MainScene : public MainScreen {
  public:
    // Dialogs, offers and tutorial overlays lie over the screen from this z-order up.
    static constexpr int kCoverZOrder = 200;

    // Timer keys of the long press.
    static constexpr const char* kHoldTimer = "main_touch_hold";
    static constexpr const char* kAutoTapTimer = "main_long_press_tap";

    // The flows of the menus and incentives, fever time and tutorials are objects of their own,
    // made with the screen; the screen calls them at its steps.
    MainScene();

    // A scene holding one MainScene layer.
    static vl::Scene* createScene();
    static MainScene* create();
    bool init() override;
    ~MainScene() override;

    // Properties.
    int getTapCount() const override { return tapCount; }
    virtual void setTapCount(int count) { tapCount = count; }
    virtual int getAdCount() const;
    int getStatus() const override { return status; }
    virtual void setStatus(int value) { status = value; }
    ExpBox* getExpBox() const override { return expBox.get(); }
    virtual void setExpBox(ExpBox* box) { expBox.reset(box); }
    virtual vl::Label* getRecoveryTime() const { return recoveryTime.get(); }
    virtual void setRecoveryTime(vl::Label* label) { recoveryTime.reset(label); }
    virtual vl::Sprite* getMainSprite() const { return mainSprite.get(); }
    virtual void setMainSprite(vl::Sprite* sprite) { mainSprite.reset(sprite); }
    vl::Button* getTapSprite() const override { return tapSprite.get(); }
    virtual void setTapSprite(vl::Button* button) { tapSprite.reset(button); }
    virtual vl::Sprite* getHeartKey() const { return heartKey.get(); }
    virtual void setHeartKey(vl::Sprite* sprite) { heartKey.reset(sprite); }
    virtual int getReturnStatus() const;
    virtual void setReturnStatus(int code);
    virtual bool getShowShareDialog() const;
    virtual void setShowShareDialog(bool show);
    virtual bool getTouchHold() const { return touchHold; }
    void setTouchHold(bool hold) override { touchHold = hold; }
    virtual vl::Sprite* getFeaverSprite() const;
    virtual void setFeaverSprite(vl::Sprite* sprite);

    // The flows; a platform or a test may hand in its own before the screen is built (init).
    MainMenuFlow& menus() override { return *menuFlow; }
    FeverTime& fever() override { return *feverFlow; }
    Tutorial& tutorials() override { return *tutorialFlow; }
    void setMenuFlow(std::unique_ptr<MainMenuFlow> flow);
    void setFeverFlow(std::unique_ptr<FeverTime> flow);
    void setTutorialFlow(std::unique_ptr<Tutorial> flow);

    // Footer buttons.
    vl::Button* createMenuButton(const std::string& text, int kind);
    void initMenuButton();

    // The tap button and the heart gauge on it.
    vl::Button* createTapButton();
    void updateHeartGauge();
    vl::ClippingNode* createHeartClipping();
    vl::Sprite* createHeartFrame();
    // Fit a gauge pair (new or kept) to the current heart and the tap button.
    void fitHeartClipping(vl::ClippingNode* clipping);
    void placeHeartFrame(vl::Sprite* frame);
    void animHeart();

    // Taps.
    void onTapSprite();
    void showHeartAnimation();
    void playEndTapHeartCallback(vl::AnimPlayer* player);
    void addExp();
    void levelup();
    void openStory();
    void playLevelUpCallback(vl::AnimPlayer* player);
    void scheduleTouchHoldCounter(float dt);
    void longPressTapButton(float dt);
    void stopLongPressTimers() override;
    // Something lies over the screen's own parts and takes the touches meant for them.
    bool isCovered() const;

    // The puzzle picture, the release effect and the next-story marker.
    std::string getMainFileName();
    void changeMainPuzzleSprite();
    bool isReleasePuzzle(int cover);
    int getReleasePuzzleNumberFromStory(int story);
    void playStoryReleaseEffect(int story);
    void showChapterPointIcon();

    // Push the story player and the memories screen over this screen.
    void openStoryScene(int chapter, int story);
    void openChapterScene(int chapter);

    // For callers outside the main screen (other screens, tools, tests): the steps of the flows by
    // the names the screen is known by. The screen itself calls its flows directly.
    void onShareResult(IncentiveResult result);
    void checkShareDialog();
    void showAd();
    void showHeartEndDialog();
    void showFeaverTime();

    // The per-frame step, the becomes-visible step and the hidden step.
    void update(float dt) override;
    void onEnter() override;
    void onExit() override;

  private:
    std::unique_ptr<MainMenuFlow> menuFlow;
    std::unique_ptr<FeverTime> feverFlow;
    std::unique_ptr<Tutorial> tutorialFlow;
    int tapCount = 0;
    int status = kStatusIdle;
    vl::RefPtr<ExpBox> expBox;
    vl::RefPtr<vl::Label> recoveryTime;
    vl::RefPtr<vl::Sprite> mainSprite;
    vl::RefPtr<vl::Button> tapSprite;
    vl::RefPtr<vl::Sprite> heartKey;
    bool touchHold = false;

    void registerKeyListener();
    void addBackground();
    void addFooterFrame();
    void placeExpBox();
    void placeTapButton();
    void addRecoveryTime();
    vl::Rect tapButtonBox() const;
    void registerAnimPacks();
    void onTapButtonTouch(vl::Widget::TouchEventType type);
    void updateRecoveryTimeLabel();
    void refillForTimeAway();
    void openPrologueOrTutorials();
};
