#pragma once
// The story player: plays the records of one chapter script, one at a time, over a paper frame.
// Single-story mode reads one story to its end; chapter mode (story -1) replays every released
// story of a chapter and lets the reader step back. The scene is pushed over the screen that opens
// it and leaves by popping itself.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/VideoPlayer.h"
#include "game/screens/ScreenLook.h"
#include "game/story/ScriptParser.h"
#include "game/story/Sinario.h"

class StoryScene : public vl::Scene {
  public:
    // Names of the nodes that records add for a while, and of the three buttons.
    static constexpr const char* kLetterBgName = "tag_letter_bg";
    static constexpr const char* kLetterImageName = "tag_letter_image";
    static constexpr const char* kMovieCoverName = "tag_bg_movie_play";
    static constexpr const char* kMovieSkipName = "tag_movie_skip_btn";
    static constexpr const char* kPlayerViewName = "tag_pleyer_view";
    static constexpr const char* kReloadNoticeName = "tag_reload_notice";
    static constexpr const char* kPreButtonName = ScreenLook::kPreButtonName;
    static constexpr const char* kNextButtonName = ScreenLook::kNextButtonName;
    static constexpr const char* kBackButtonName = ScreenLook::kHomeButtonName;
    static constexpr const char* kAdHideEvent = "event_key_ad_hide";
    static constexpr const char* kAdVisibleEvent = "event_key_ad_visible";
    static constexpr float kTypingInterval = 0.02f;
    // The card every page is laid out on: its text box and font size.
    static constexpr float kPageWidth = 520;
    static constexpr float kPageHeight = 450;
    static constexpr float kPageFontSize = 25;
    // The effect pulse swings between these scales; at the peak one picture pixel is one design unit.
    static constexpr float kEffectPeakScale = 3.5f;
    static constexpr float kEffectLowScale = 2.3f;
    // A letter's picture is centred this far above the window's centre.
    static constexpr float kLetterPictureRise = 100;

    struct PageFit {
        int lines = 0;     // lines the page's text takes on the card
        int capacity = 0;  // lines the card holds
    };
    // Lays `text` out as a page is laid out on the card (the label is left to the release pool).
    static PageFit fitOnCard(const std::string& text);

    // Null when building fails. The caller pushes the scene.
    static StoryScene* createWithChapter(int chapter, int story);
    static StoryScene* createWithChapter(int chapter);

    virtual bool initWithChapter(int chapter, int story);

    virtual bool getSkip() const { return skip; }
    virtual void setSkip(bool value) { skip = value; }
    virtual bool getBackAllways() const { return backAllways; }
    virtual void setBackAllways(bool value) { backAllways = value; }
    virtual int getTextCount() const { return textCount; }
    virtual void setTextCount(int value) { textCount = value; }
    virtual int getSinarioCount() const { return sinarioCount; }
    virtual void setSinarioCount(int value) { sinarioCount = value; }
    virtual vl::Sprite* getStoryBg() const { return storyBg.get(); }
    virtual void setStoryBg(vl::Sprite* node) { storyBg = node; }
    virtual vl::Label* getStoryLabel() const { return storyLabel.get(); }
    virtual void setStoryLabel(vl::Label* node) { storyLabel = node; }
    virtual vl::Button* getNextButton() const { return nextButton.get(); }
    virtual void setNextButton(vl::Button* node) { nextButton = node; }
    virtual vl::Button* getPreButton() const { return preButton.get(); }
    virtual void setPreButton(vl::Button* node) { preButton = node; }
    virtual vl::Button* getBackButton() const { return backButton.get(); }
    virtual void setBackButton(vl::Button* node) { backButton = node; }

    // Parses "story/chapter%d.txt" into the record list (chapter mode for story -1).
    void readStory(int chapter, int story);
    static void strReplace(std::string& str, const std::string& from, const std::string& to) {
        ::strReplace(str, from, to);
    }
    const std::vector<Sinario>& getSinarioList() const { return sinarioList; }

    void showSinario();
    void startNextSinario();
    void startPreSinario();
    bool isPreButtonoEnable() const;
    void startStory(float dt);
    void endStroy();
    void startEffect(Sinario record);
    void endEffect();
    void startMovie(Sinario record);
    void endMovie();
    void videoEventCallback(vl::Ref* sender, vl::VideoPlayer::EventType event);
    void startLetter(Sinario record);
    void endLetter();
    void startEnding(Sinario record);
    void endEnding();
    void showLastImage();
    vl::Button* createPreNextButton(bool previous, const std::function<void(vl::Ref*)>& handler);
    vl::Button* createSceneEndButton();
    void onKeyReleased(vl::KeyCode code, vl::Event* event);

    void onEnter() override;

    // A writer's reload (F5, or by itself when watching): the chapter's script and its pictures are
    // read again and the page being read starts over. A script with a line the game cannot read
    // shows that line's message in place of the story until it is mended and reloaded.
    void reloadScript();
    // Reloads by itself when the script or a picture it names changes on disk (the desktop's
    // --watch). Read when a story screen is entered.
    static void setWatchingFiles(bool watching);
    static bool isWatchingFiles();

  protected:
    StoryScene() = default;

  private:
    std::vector<Sinario> sinarioList;
    bool skip = false;
    bool backAllways = false;
    int textCount = 0;
    int sinarioCount = 0;
    vl::RefPtr<vl::Sprite> storyBg;
    vl::RefPtr<vl::Label> storyLabel;
    vl::RefPtr<vl::Button> nextButton;
    vl::RefPtr<vl::Button> preButton;
    vl::RefPtr<vl::Button> backButton;

    int chapter_ = 0;
    int story_ = kChapterModeStory;
    std::string watchedStamp_;  // the files' modification times when last read
    bool movieEnding_ = false;
    // Whether this scene hid the banner or paused the music and owes the undoing.
    bool adHidden_ = false;
    bool musicPaused_ = false;

    bool isLastSinario() const { return sinarioCount + 1 >= static_cast<int>(sinarioList.size()); }
    // Pops the scene while it is on top (vl::Director::popScene), once however many ways ask for
    // it in one frame; the banner and the music come back with it.
    void leave();
    void hideAd();
    void showAd();
    void pauseMusic();
    void resumeMusic();
    void buildLayout();
    void registerKeyListener();
    void registerTouchListener();
    void startText();
    void addMovieCover();
    void addMovieSkipButton();
    void addMoviePlayer(const std::string& fileName);
    void onNextButton();
    void onHomeButton();
    void addEndingPicture(int step);
    void showReloadNotice(const std::string& text);
    void showScriptError(const std::string& message);
    std::string filesStamp() const;
    void watchFiles();
};
