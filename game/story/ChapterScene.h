#pragma once
// The memories screen: the ten chapters on three pages of four, each a picture (locked until the
// chapter and its story 10 are released) with its title. A released chapter opens the story player
// in chapter mode. Opened for a chapter that has just become current, it first plays the release
// animation over the previous chapter's slot and then opens story 1 of the new chapter.
#include <functional>
#include <string>

#include "engine/anim/AnimPlayer.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"

class ChapterScene : public vl::Scene {
  public:
    static constexpr int kSlotsPerPage = 4;
    static constexpr int kLastPage = 2;
    static constexpr const char* kFrameName = "story_bg";

    // Null when building fails. `chapter` is -1 for browsing, or the chapter that has just become
    // current (its release animation plays first). The caller pushes the scene.
    static ChapterScene* createWithChapter(int chapter);

    // Runs on every showing of the screen after the first (the interstitial ad, once ads exist).
    static std::function<void()>& interstitialHook();

    virtual bool initWithChapter(int chapter);

    virtual bool getFirstEnter() const { return firstEnter; }
    virtual void setFirstEnter(bool value) { firstEnter = value; }
    virtual int getPageIndex() const { return pageIndex; }
    virtual void setPageIndex(int value) { pageIndex = value; }
    virtual vl::Button* getNextButton() const { return nextButton.get(); }
    virtual void setNextButton(vl::Button* button) { nextButton = button; }
    virtual vl::Button* getPreButton() const { return preButton.get(); }
    virtual void setPreButton(vl::Button* button) { preButton = button; }
    virtual vl::Button* getBackButton() const { return backButton.get(); }
    virtual void setBackButton(vl::Button* button) { backButton = button; }

    bool isInputEnabled() const { return inputEnabled; }

    void pageChange();
    void createOneChapterItem(int slot);
    void releaseAnimation(int chapter);
    void playLevelUpCallback(vl::AnimPlayer* player);
    vl::Button* createPreNextButton(const std::string& text, const std::function<void(vl::Ref*)>& handler);
    vl::Button* createSceneEndButton();
    void onKeyReleased(vl::KeyCode code, vl::Event* event);

    void onEnter() override;

    // Node names of slot `slot` (0..3).
    static std::string pictureName(int slot);
    static std::string titlePlateName(int slot);
    static std::string titleName(int slot);

  protected:
    ChapterScene() = default;

  private:
    bool inputEnabled = true;
    bool firstEnter = false;
    int pageIndex = 0;
    vl::RefPtr<vl::Button> nextButton;
    vl::RefPtr<vl::Button> preButton;
    vl::RefPtr<vl::Button> backButton;

    void buildLayout();
    void turnPage(int delta);
    void openChapter(int chapter);
};
