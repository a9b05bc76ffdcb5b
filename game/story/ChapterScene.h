#pragma once
// The memories screen: an album of the ten chapters, four to a page, from which a released chapter
// is replayed in the story player's chapter mode. Opened with a chapter that has just become
// current, it first plays that chapter's release animation over the previous chapter's slot, then
// gives way to story 1 of the new chapter. Pushed over the screen that opens it; leaves by popping.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "game/ads/MemoriesAds.h"
#include "game/screens/ScreenLook.h"

namespace vl {
class AnimPlayer;
}

class ChapterScene : public vl::Scene {
  public:
    static constexpr int kBrowsing = -1;
    static constexpr int kSlotsPerPage = 4;
    // As many pages as the game's chapters fill.
    static int lastPage();

    static constexpr const char* kScreenName = "思い出画面";
    static constexpr const char* kFrameName = "story_bg";
    static constexpr const char* kPreButtonName = ScreenLook::kPreButtonName;
    static constexpr const char* kNextButtonName = ScreenLook::kNextButtonName;
    static constexpr const char* kBackButtonName = ScreenLook::kHomeButtonName;
    static constexpr const char* kLockedPicture = "chapter_illust_rock.png";
    static constexpr const char* kLockedTitle = "???";
    static constexpr const char* kReleasePack = "memories";
    static constexpr const char* kReleaseAnimation = "memories/memories_unrock";
    static constexpr int kReleaseAnimationZOrder = 3;

    // `chapter` is kBrowsing, or the chapter that has just become current (its release animation
    // plays first when its release flag is not yet set). Null when building fails.
    static ChapterScene* createWithChapter(int chapter);

    virtual bool initWithChapter(int chapter);
    virtual bool getFirstEnter() const { return firstEnter; }
    virtual void setFirstEnter(bool value) { firstEnter = value; }
    virtual int getPageIndex() const { return pageIndex; }
    virtual void setPageIndex(int value) { pageIndex = value; }
    virtual vl::Button* getNextButton() const { return nextButton.get(); }
    virtual void setNextButton(vl::Button* button) { nextButton.reset(button); }
    virtual vl::Button* getPreButton() const { return preButton.get(); }
    virtual void setPreButton(vl::Button* button) { preButton.reset(button); }
    virtual vl::Button* getBackButton() const { return backButton.get(); }
    virtual void setBackButton(vl::Button* button) { backButton.reset(button); }

    bool isInputEnabled() const { return inputEnabled; }

    // The ad step's flow, called on every showing after the first; a platform or a test may hand
    // in its own.
    void setAdFlow(std::unique_ptr<MemoriesAds> flow) { ads = std::move(flow); }

    // Refreshes the four slots of pageIndex and shows the page buttons that lead somewhere.
    void pageChange();
    // Fills slot `slot` (0 to 3) of pageIndex, making its nodes the first time.
    void createOneChapterItem(int slot);
    void releaseAnimation(int chapter);
    void playLevelUpCallback(vl::AnimPlayer* player);
    void onKeyReleased(vl::KeyCode code, vl::Event* event);
    // The mouse wheel's travel, in design units as a drag's: a page on (up) or back (down) per
    // kWheelPerPage.
    bool onWheel(float dy);
    static constexpr float kWheelPerPage = 40;

    // Node names of a slot's picture, title plate and title.
    static std::string pictureName(int slot);
    static std::string titlePlateName(int slot);
    static std::string titleName(int slot);
    // "main_story_<chapter + 1>_m.png".
    static std::string chapterPictureName(int chapter);

    void onEnter() override;

  protected:
    ChapterScene() = default;

  private:
    std::unique_ptr<MemoriesAds> ads = std::make_unique<MemoriesAds>();
    bool inputEnabled = true;
    bool firstEnter = false;
    int pageIndex = 0;
    float wheelTravel = 0;
    vl::RefPtr<vl::Button> nextButton, preButton, backButton;

    // The previous (true) or next (false) page button.
    vl::Button* createPreNextButton(bool previous, const std::function<void()>& handler);
    vl::Button* createSceneEndButton();
    void buildLayout();
    void registerBackKey();
    void turnPage(int delta);
    bool isChapterPictureShown(int chapter) const;
    bool isChapterTitleShown(int chapter) const;
    void placeSlot(int slot);
    vl::Rect frameBox() const;
    // Pushes the story player: chapter mode for kChapterModeStory, else that one story.
    void openStory(int chapter, int story);
};
