#include "game/story/StoryScene.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/services/FileUtils.h"
#include "engine/ui/LayerColor.h"
#include "game/rules/ExpManager.h"
#include "game/screens/ScreenLook.h"
#include "game/shell/Analytics.h"
#include "game/shell/SoundManager.h"
#include "game/shell/UserData.h"

namespace {

const char* const kFont = ScreenLook::kFont;
const vl::Color3B kTextColor(81, 89, 87);
const char* const kTypingKey = "story_typing";

vl::Size windowSize() {
    return vl::Director::getInstance()->getVisibleSize();
}

vl::EventDispatcher* dispatcher() {
    return vl::Director::getInstance()->getEventDispatcher();
}

// Bytes of the UTF-8 character that starts with `lead`, judged by the lead byte alone.
int utf8CharLength(unsigned char lead) {
    // In valid UTF-8 a plain letter takes 1 byte, é starts with 0xC3 and takes 2, あ starts with
    // 0xE3 and takes 3, and an emoji starts with 0xF0 and takes 4. The caller has to stand on the
    // first byte of a character; startStory does so by stepping whole characters from 0.
    if (lead < 0x80) return 1;
    if (lead <= 0xDF) return 2;
    if (lead <= 0xEF) return 3;
    return 4;
}

// The title plate's text; empty rather than a crash when the table is not there (it always is once
// the splash screen has run).
std::string chapterTitle(int chapter) {
    ExpManager* exp = ExpManager::getInstance();
    if (!exp->isTableBuilt() || chapter < 0 || chapter >= exp->getChapterCount()) return "";
    return exp->getChapterTextAndTitle(chapter);
}

const char* const kWatchKey = "story_watch";
constexpr float kWatchInterval = 0.5f;

bool& watchingFiles() {
    static bool watching = false;
    return watching;
}

StoryReleaseQuery releaseQuery() {
    return [](int c, int s) { return UserData::getInstance()->getReleaseChapterStory(c, s); };
}

std::string format(const char* pattern, int a, int b) {
    // Both patterns used here fit: the Japanese one has 23 bytes of fixed text, and two ints of at
    // most 11 characters bring it to 45 plus the terminator. snprintf cuts a longer result at 95
    // bytes, so a longer pattern needs a larger buffer.
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, pattern, a, b);
    return buffer;
}

}  // namespace

StoryScene* StoryScene::createWithChapter(int chapter, int story) {
    auto* scene = new StoryScene();
    if (!scene->initWithChapter(chapter, story)) {
        // The scene is not in the autorelease pool yet, so a failed build is deleted directly;
        // after autorelease() the pool would delete it a second time.
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

StoryScene* StoryScene::createWithChapter(int chapter) {
    return createWithChapter(chapter, kChapterModeStory);
}

bool StoryScene::initWithChapter(int chapter, int story) {
    if (!Scene::init()) return false;
    chapter_ = chapter;
    story_ = story;
    const bool chapterMode = story == kChapterModeStory;
    UserData* user = UserData::getInstance();
    if (!chapterMode && !user->getReleaseChapterStory(chapter, story)) {
        Analytics::sendEvent("ストーリー解放2", format("第%d章 チャプター %d", chapter, story), "", 0);
        Analytics::sendEventAWS("story_open2", format("chapter_%d_story_%d", chapter, story));
        user->setReleaseChapterStory(chapter, story, true);
    }
    registerKeyListener();
    if (chapterMode) setBackAllways(true);
    readStory(chapter, story);
    Analytics::sendScreenName("ストーリー画面");
    buildLayout();
    registerTouchListener();
    showSinario();
    return true;
}

void StoryScene::readStory(int chapter, int story) {
    ::readStory(sinarioList, chapter, story, releaseQuery());
}

void StoryScene::buildLayout() {
    const vl::Size win = windowSize();
    const float w = win.width, h = win.height;

    vl::Sprite* frame = ScreenLook::addBackgroundAndFrame(this, ScreenLook::kRaisedFrame);
    setStoryBg(frame);
    const vl::Rect frameBox = frame->getBoundingBox();

    auto* plate = vl::Sprite::create("story_title.png");
    plate->setPosition(w / 2, frameBox.getMaxY() - plate->getContentSize().height * 0.25f);
    addChild(plate, 0);

    auto* title =
        vl::Label::createWithTTF(chapterTitle(chapter_), kFont, 24, vl::Size(), vl::TextHAlignment::CENTER);
    title->setTextColor(vl::Color4B(kTextColor, 255));
    const vl::Rect plateBox = plate->getBoundingBox();
    title->setPosition(plateBox.getMidX(), plateBox.getMidY() - 7);
    addChild(title, 0);

    auto* text = vl::Label::createWithTTF("", kFont, kPageFontSize, vl::Size(kPageWidth, kPageHeight),
                                          vl::TextHAlignment::LEFT, vl::TextVAlignment::TOP);
    text->setTextColor(vl::Color4B(kTextColor, 255));
    text->setPosition(w / 2, h / 2 + 100);
    addChild(text, 0);
    setStoryLabel(text);

    vl::Button* pre = createPreNextButton(true, [this](vl::Ref*) { startPreSinario(); });
    pre->setPosition(ScreenLook::pageButtonPosition(frameBox, true));
    addChild(pre, 0, kPreButtonName);
    setPreButton(pre);

    vl::Button* next = createPreNextButton(false, [this](vl::Ref*) { onNextButton(); });
    next->setPosition(ScreenLook::pageButtonPosition(frameBox, false));
    addChild(next, 0, kNextButtonName);
    setNextButton(next);

    vl::Button* home = createSceneEndButton();
    home->setPosition(ScreenLook::homeButtonPosition(frameBox));
    addChild(home, 0, kBackButtonName);
    setBackButton(home);
}

StoryScene::PageFit StoryScene::fitOnCard(const std::string& text) {
    auto* label = vl::Label::createWithTTF(text, kFont, kPageFontSize, vl::Size(kPageWidth, kPageHeight),
                                           vl::TextHAlignment::LEFT, vl::TextVAlignment::TOP);
    PageFit fit;
    // Empty lines at the end of a page take no room anyone sees.
    const std::vector<vl::TextLine>& lines = label->getLines();
    for (size_t i = lines.size(); i > 0; --i)
        if (!lines[i - 1].utf8.empty()) {
            fit.lines = static_cast<int>(i);
            break;
        }
    const float lineHeight = label->getLineHeight();
    fit.capacity = lineHeight > 0 ? static_cast<int>(kPageHeight / lineHeight) : fit.lines;
    return fit;
}

vl::Button* StoryScene::createPreNextButton(bool previous, const std::function<void(vl::Ref*)>& handler) {
    return ScreenLook::createPageButton(previous, handler);
}

vl::Button* StoryScene::createSceneEndButton() {
    return ScreenLook::createHomeButton([this](vl::Ref*) { onHomeButton(); });
}

// The back key leaves; a tap anywhere the buttons do not take finishes the page being typed.
void StoryScene::registerKeyListener() {
    auto* keys = vl::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](vl::KeyCode code, vl::Event* event) { onKeyReleased(code, event); };
    dispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
}

void StoryScene::registerTouchListener() {
    auto* touches = vl::EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [](vl::Touch*, vl::Event*) { return true; };
    // The tap draws nothing itself. It raises skip, and the next startStory tick puts up the whole
    // page.
    touches->onTouchEnded = [this](vl::Touch*, vl::Event*) { setSkip(true); };
    dispatcher()->addEventListenerWithSceneGraphPriority(touches, this);
}

void StoryScene::onEnter() {
    Scene::onEnter();
    if (watchingFiles()) {
        watchedStamp_ = filesStamp();
        schedule([this](float) { watchFiles(); }, kWatchInterval, kWatchKey);
    }
    // Nothing to play (a missing file, a story no header names, nothing released yet): back at once.
    if (sinarioList.empty()) leave();
}

void StoryScene::leave() {
    if (!vl::Director::getInstance()->popScene(*this)) return;
    unschedule(kTypingKey);
    // Leaving in the middle of a movie or on the last picture: the banner and the music come back.
    showAd();
    resumeMusic();
}

void StoryScene::hideAd() {
    adHidden_ = true;
    dispatcher()->dispatchCustomEvent(kAdHideEvent);
}

void StoryScene::showAd() {
    // endMovie and the last picture call this before leave does. The flag turns the second call
    // into nothing, so one hide is answered by one show event.
    if (!adHidden_) return;
    adHidden_ = false;
    dispatcher()->dispatchCustomEvent(kAdVisibleEvent);
}

void StoryScene::pauseMusic() {
    musicPaused_ = true;
    SoundManager::getInstance()->pauseBGM();
}

void StoryScene::resumeMusic() {
    if (!musicPaused_) return;
    musicPaused_ = false;
    SoundManager::getInstance()->resumeBGM();
}

void StoryScene::onKeyReleased(vl::KeyCode code, vl::Event*) {
    if (code == vl::KeyCode::Back) leave();
    if (code == vl::KeyCode::F5) reloadScript();
    // The page keys do what a tap or the page buttons do: finish the page, turn it, turn back.
    if (vl::isNextPageKey(code)) {
        if (nextButton && nextButton->isVisible())
            onNextButton();
        else
            setSkip(true);
    }
    if (vl::isPreviousPageKey(code) && preButton && preButton->isVisible()) startPreSinario();
}

void StoryScene::setWatchingFiles(bool watching) {
    watchingFiles() = watching;
}

bool StoryScene::isWatchingFiles() {
    return watchingFiles();
}

void StoryScene::reloadScript() {
    // Pictures replaced on disk are decoded again, their sizes read again.
    vl::FileUtils::getInstance().purgeCachedEntries();
    const std::string file = chapterScriptName(chapter_);
    ScriptDiagnostics problems;
    std::vector<Sinario> fresh =
        parseChapterScript(loadChapterScript(chapter_), chapter_, story_, releaseQuery(), &problems, file);
    watchedStamp_ = filesStamp();
    unschedule(kTypingKey);
    stopAllActions();
    endLetter();
    removeChildByName(kMovieCoverName);
    removeChildByName(kPlayerViewName);
    removeChildByName(kMovieSkipName);
    movieEnding_ = false;
    if (!problems.empty()) {
        showScriptError(file + ":" + std::to_string(problems.front().line) + ": " + problems.front().message);
        return;
    }
    sinarioList = std::move(fresh);
    if (sinarioList.empty()) {
        showScriptError(file + ": no story " + std::to_string(story_) + " of chapter " +
                        std::to_string(chapter_));
        return;
    }
    setSinarioCount(std::min(sinarioCount, static_cast<int>(sinarioList.size()) - 1));
    setSkip(false);
    showSinario();
    showReloadNotice("再読み込み: " + file);
}

// The story is set aside: the message stands on the page, and only the way out is offered.
void StoryScene::showScriptError(const std::string& message) {
    vl::logWarning("story", "reload: " + message);
    sinarioList.clear();
    setSinarioCount(0);
    storyLabel->setString(message);
    preButton->setVisible(false);
    nextButton->setVisible(false);
    backButton->setVisible(true);
    showReloadNotice("読み込めません: " + chapterScriptName(chapter_));
}

void StoryScene::showReloadNotice(const std::string& text) {
    removeChildByName(kReloadNoticeName);
    const vl::Size win = windowSize();
    auto* notice = vl::Label::createWithTTF(text, kFont, 22);
    notice->setTextColor(vl::Color4B(kTextColor, 255));
    notice->setPosition(win.width / 2, win.height - 20);
    addChild(notice, 3, kReloadNoticeName);
    notice->runAction(vl::Sequence::create(vl::DelayTime::create(2.0f), vl::RemoveSelf::create()));
}

// The modification times of the script and of every picture its records name.
std::string StoryScene::filesStamp() const {
    vl::FileUtils& files = vl::FileUtils::getInstance();
    std::vector<std::string> names = {chapterScriptName(chapter_)};
    for (const Sinario& record : sinarioList)
        if (record.getType() == Sinario::Effect || record.getType() == Sinario::Letter)
            names.push_back(record.getFileName());
    std::string stamp;
    for (const std::string& name : names) {
        std::error_code error;
        const auto when = std::filesystem::last_write_time(files.fullPathForFilename(name), error);
        // The count's type is the library's own (128 bits in some); the stamp only compares.
        const auto ticks = static_cast<long long>(when.time_since_epoch().count());
        stamp += name + "@" + (error ? "-" : std::to_string(ticks)) + ";";
    }
    return stamp;
}

void StoryScene::watchFiles() {
    if (filesStamp() != watchedStamp_) reloadScript();
}

void StoryScene::onHomeButton() {
    SoundManager::getInstance()->playSE(SoundManager::ButtonBackSE, 0.75f);
    leave();
}

void StoryScene::onNextButton() {
    // textCount is above 0 only while a page is partly typed. A press then completes the page
    // through skip; otherwise it moves on, or leaves after the last record.
    if (textCount != 0 && !skip) {
        setSkip(true);
    } else if (isLastSinario()) {
        leave();
    } else {
        startNextSinario();
    }
}

bool StoryScene::isPreButtonoEnable() const {
    // Looks only at records before the current one. With effect, page, page the button stays
    // hidden on index 1, where just the effect lies behind, and shows on index 2.
    if (!backAllways) return false;
    for (int i = 0; i < sinarioCount && i < static_cast<int>(sinarioList.size()); ++i)
        if (sinarioList[static_cast<size_t>(i)].getType() == Sinario::TextPage) return true;
    return false;
}

void StoryScene::showSinario() {
    if (sinarioCount < 0 || sinarioCount >= static_cast<int>(sinarioList.size())) return;
    // A page left while it was being typed stops typing, and no longer counts as being typed for the
    // next button.
    unschedule(kTypingKey);
    setTextCount(0);
    endLetter();
    preButton->setVisible(isPreButtonoEnable());
    storyLabel->setString("");
    nextButton->setVisible(false);
    // In single-story mode the home button stays hidden until the last record, while the back key
    // works on any of them.
    backButton->setVisible(backAllways || isLastSinario());
    const Sinario record = sinarioList[static_cast<size_t>(sinarioCount)];
    // A handler can call back into this method: an effect without a wait starts the next record
    // before it returns. Work placed after the switch would then disturb a later record, which is
    // why the clearing is done above.
    switch (record.getType()) {
        case Sinario::TextPage:
            startText();
            break;
        case Sinario::Effect:
            startEffect(record);
            break;
        case Sinario::Movie:
            startMovie(record);
            break;
        case Sinario::Letter:
            startLetter(record);
            break;
        case Sinario::Ending:
            startEnding(record);
            break;
    }
}

// The index is not checked against the end here; the callers in this class ask isLastSinario
// first. One step too far would make showSinario return at once and leave the old screen standing.
void StoryScene::startNextSinario() {
    setSinarioCount(sinarioCount + 1);
    showSinario();
}

// Steps back over effects, movies and endings to the nearest page or letter.
void StoryScene::startPreSinario() {
    // With page, letter, effect, movie, page and the reader on index 4, the search starts at 3,
    // passes the movie and the effect and stops on the letter at 1. Index 0 ends the search
    // whatever its type.
    if (sinarioCount <= 0) return;
    int index = sinarioCount - 1;
    while (index > 0) {
        const int type = sinarioList[static_cast<size_t>(index)].getType();
        if (type == Sinario::TextPage || type == Sinario::Letter) break;
        --index;
    }
    setSinarioCount(index);
    showSinario();
}

void StoryScene::startText() {
    setTextCount(0);
    // The whole page is laid out before it is typed, so a character never moves once it is shown.
    storyLabel->setUpcomingText(sinarioList[static_cast<size_t>(sinarioCount)].getText());
    schedule([this](float dt) { startStory(dt); }, kTypingInterval, kTypingKey);
}

// One typing tick. For "aé", which is 3 bytes long, the count goes from 0 to 1 and then to 3, and
// the tick after that finishes the page. An empty page finishes on its first tick.
void StoryScene::startStory(float) {
    const std::string& text = sinarioList[static_cast<size_t>(sinarioCount)].getText();
    const int length = static_cast<int>(text.size());
    if (textCount >= length || skip) {
        unschedule(kTypingKey);
        // The whole text is set even when typing reached the end by itself, so a skipped page and
        // a fully typed one end with the same label.
        storyLabel->setString(text);
        endStroy();
        return;
    }
    // A character cut off by the end of the page cannot take the count past it.
    const int shown = textCount;
    const int next =
        textCount + utf8CharLength(static_cast<unsigned char>(text[static_cast<size_t>(textCount)]));
    setTextCount(next < length ? next : length);
    // One more character at the end: the label lays out only its last line again.
    storyLabel->appendString(text.substr(static_cast<size_t>(shown), static_cast<size_t>(textCount - shown)));
}

void StoryScene::endStroy() {
    // Clearing skip lets the next page type from its beginning, and a count of 0 tells
    // onNextButton that this page is complete.
    setSkip(false);
    setTextCount(0);
    nextButton->setVisible(true);
}

void StoryScene::startEffect(Sinario record) {
    auto* sprite = vl::Sprite::create(record.getFileName());
    // Effect pictures are drawn at the size they reach at the top of the pulse, one pixel per
    // design unit there, so they stay sharp instead of being blown up.
    const vl::Size pixels = sprite->getContentSize();
    // A picture 350 pixels wide gets a width of 100 units: it swings up to 350 at scale 3.5 and
    // back to 230 at 2.3. The four steps of 0.3 s take 1.2 s together.
    sprite->setContentSize(vl::Size(pixels.width / kEffectPeakScale, pixels.height / kEffectPeakScale));
    sprite->setPosition(record.getPosition());
    std::vector<vl::FiniteTimeAction*> steps = {
        vl::ScaleTo::create(0.3f, kEffectPeakScale), vl::ScaleTo::create(0.3f, kEffectLowScale),
        vl::ScaleTo::create(0.3f, kEffectPeakScale), vl::ScaleTo::create(0.3f, kEffectLowScale)};
    if (record.getWait()) {
        // Only when the reader is still on this effect: the back key or a step back may have moved on.
        const int index = sinarioCount;
        steps.push_back(vl::CallFunc::create([this, index] {
            if (sinarioCount == index) endEffect();
        }));
    }
    // Last in the sequence, so the picture takes itself away after the pulse; it has no name by
    // which showSinario could remove it.
    steps.push_back(vl::RemoveSelf::create());
    // Without a wait the next record starts now, while this picture still pulses. The call may
    // change sinarioCount, so nothing below may rely on it.
    if (!record.getWait()) endEffect();
    addChild(sprite, 0);
    sprite->runAction(vl::Sequence::create(steps));
}

void StoryScene::endEffect() {
    // After a final effect nothing follows, and the scene waits on the home button that
    // showSinario has made visible.
    if (!isLastSinario()) startNextSinario();
}

void StoryScene::startMovie(Sinario record) {
    hideAd();
    Analytics::sendEvent("動画視聴", "開始", "", 0);
    Analytics::sendEventAWS("movie", "start");
    pauseMusic();
    // Cleared so that the skip button and the player's events count for this movie. The cover is
    // added before the player because videoEventCallback drops events while there is no cover, and
    // one sent as early as play() has to find it.
    movieEnding_ = false;
    addMovieCover();
    addMovieSkipButton();
    addMoviePlayer(record.getFileName());
}

// White over the whole window, taking every touch so the page below cannot be tapped meanwhile.
void StoryScene::addMovieCover() {
    const vl::Size win = windowSize();
    auto* cover = vl::LayerColor::create(vl::Color4B(255, 255, 255, 255), win.width, win.height);
    cover->setAnchorPoint(vl::Vec2(0.5f, 0.5f));
    cover->setPosition(win.width / 2, win.height / 2);
    dispatcher()->addTouchSwallower(cover);
    addChild(cover, 0, kMovieCoverName);
}

void StoryScene::addMovieSkipButton() {
    const vl::Size win = windowSize();
    // A button without images takes the size of its title, so the title is what the finger hits.
    auto* skipButton = vl::Button::create();
    skipButton->setTitleFontName(kFont);
    skipButton->setTitleFontSize(25);
    skipButton->setTitleColor(vl::Color3B(216, 216, 216));
    skipButton->setTitleText("Skip >>");
    skipButton->setContentSize(skipButton->getTitleLabel()->getContentSize());
    skipButton->setTitleText("Skip >>");
    skipButton->setPosition(10 + skipButton->getContentSize().width / 2, win.height - 30);
    skipButton->addClickEventListener([this](vl::Ref*) {
        // The button stays on screen during the closing second. endMovie ignores a repeated call
        // by itself, but without this check another tap would send another skip event.
        if (movieEnding_) return;
        Analytics::sendEvent("動画視聴", "スキップ", "", 0);
        endMovie();
    });
    addChild(skipButton, 1, kMovieSkipName);
}

// Without a player (the backend could not make one) the skip button still ends the movie.
void StoryScene::addMoviePlayer(const std::string& fileName) {
    vl::VideoPlayer* player = vl::VideoPlayer::create();
    if (!player) return;
    const vl::Size win = windowSize();
    player->setAnchorPoint(vl::Vec2(0.5f, 0.5f));
    player->setContentSize(win);
    player->setPosition(win.width / 2, win.height / 2);
    player->setKeepAspectRatioEnabled(true);
    player->setFileName("movie/" + fileName);
    player->addEventListener(
        [this](vl::Ref* sender, vl::VideoPlayer::EventType event) { videoEventCallback(sender, event); });
    player->play();
    addChild(player, 0, kPlayerViewName);
}

// A player that fails on a file it found (it cannot decode it) ends the movie as a stop does, so
// the reader is not left on the white cover.
void StoryScene::videoEventCallback(vl::Ref*, vl::VideoPlayer::EventType event) {
    using Type = vl::VideoPlayer::EventType;
    // Stopping the player in endMovie can report STOPPED back here. movieEnding_ is set by then,
    // so the movie is not ended twice.
    if (movieEnding_ || !getChildByName(kMovieCoverName)) return;
    if (event == Type::COMPLETED) {
        Analytics::sendEvent("動画視聴", "最後まで視聴完了", "", 0);
        endMovie();
    } else if (event == Type::STOPPED || event == Type::ERROR) {
        endMovie();
    }
}

void StoryScene::endMovie() {
    if (movieEnding_) return;
    movieEnding_ = true;
    showAd();
    // A skipped movie stops at once; the white cover alone stays for the second.
    if (auto* player = dynamic_cast<vl::VideoPlayer*>(getChildByName(kPlayerViewName))) {
        player->stop();
        player->setVisible(false);
    }
    // The old nodes go before the next record starts: it may be a movie too, adding nodes under
    // the same names, and a later removal would take those. The music resumes first for the same
    // reason, so that a following movie can pause it again.
    runAction(vl::Sequence::create(vl::DelayTime::create(1.0f), vl::CallFunc::create([this] {
                                       removeChildByName(kMovieCoverName);
                                       removeChildByName(kPlayerViewName);
                                       removeChildByName(kMovieSkipName);
                                       movieEnding_ = false;
                                       resumeMusic();
                                       if (isLastSinario())
                                           leave();
                                       else
                                           startNextSinario();
                                   })));
}

void StoryScene::startLetter(Sinario record) {
    const vl::Size win = windowSize();
    auto* paper = vl::Sprite::create("letter_back.png");
    paper->setPosition(win.width / 2, win.height / 2 + 170);
    paper->setOpacity(0);
    addChild(paper, 1, kLetterBgName);
    const std::string fileName = record.getFileName();
    auto* addPicture = vl::CallFunc::create([this, fileName, win] {
        auto* picture = vl::Sprite::create(fileName);
        picture->setPosition(win.width / 2, win.height / 2 + kLetterPictureRise);
        picture->setOpacity(0);
        addChild(picture, 2, kLetterImageName);
        picture->runAction(vl::FadeIn::create(0.5f));
    });
    paper->runAction(vl::Sequence::create(
        vl::Spawn::create(vl::MoveBy::create(0.5f, vl::Vec2(0, -70)), vl::FadeIn::create(0.5f)), addPicture,
        vl::DelayTime::create(1.0f), vl::CallFunc::create([this] { nextButton->setVisible(true); })));
}

// showSinario calls this before each record it shows, so it also runs when no letter is up.
void StoryScene::endLetter() {
    removeChildByName(kLetterBgName);
    removeChildByName(kLetterImageName);
}

// The first picture comes at once and the others a second apart, so the eighth appears at 7 s and
// the last image at 9 s. showSinario may just have shown the home button, so the buttons are
// hidden again here.
void StoryScene::startEnding(Sinario) {
    preButton->setVisible(false);
    nextButton->setVisible(false);
    backButton->setVisible(false);
    storyLabel->setString("");
    std::vector<vl::FiniteTimeAction*> steps;
    for (int step = 1; step <= 8; ++step) {
        if (step > 1) steps.push_back(vl::DelayTime::create(1.0f));
        steps.push_back(vl::CallFunc::create([this, step] { addEndingPicture(step); }));
    }
    steps.push_back(vl::DelayTime::create(2.0f));
    steps.push_back(vl::CallFunc::create([this] { endEnding(); }));
    runAction(vl::Sequence::create(steps));
}

// The chapter pictures of the ending, laid over the frame one after another.
void StoryScene::addEndingPicture(int step) {
    // Both tables are read at step - 1 and need an entry for every step startEnding counts, 1 to
    // 8. The numbers in the file names are not the steps: step 6 shows main_story_7_m.png.
    static const char* const kFiles[] = {"main_story_1_m.png", "main_story_2_m.png", "main_story_3_m.png",
                                         "main_story_4_m.png", "main_story_5_m.png", "main_story_7_m.png",
                                         "main_story_8_m.png", "illust_anime.png"};
    static const float kRotations[] = {-5, -10, 10, 10, -10, 2, 15, 0};
    auto* picture = vl::Sprite::create(kFiles[step - 1]);
    const vl::Rect box = storyBg->getBoundingBox();
    const float pw = picture->getContentSize().width, ph = picture->getContentSize().height;
    const float left = box.getMinX(), right = box.getMaxX(), top = box.getMaxY(), bottom = box.getMinY();
    const float cx = box.getMidX(), cy = box.getMidY();
    // Places come from the frame's box and the picture's own size. With right 600, bottom 100 and
    // a picture of 200 by 150, step 3 gives x = 600 - 100 = 500 and y = 100 + 150 + 50 = 300. Step
    // 8 takes the default branch.
    vl::Vec2 position;
    switch (step) {
        case 1:
            position = vl::Vec2(cx, cy);
            break;
        case 2:
            position = vl::Vec2(left + 150, top - ph + 50);
            break;
        case 3:
            position = vl::Vec2(right - pw / 2, bottom + ph + 50);
            break;
        case 4:
            position = vl::Vec2(right - pw / 2, top - ph + 45);
            break;
        case 5:
            position = vl::Vec2(left + pw / 2, bottom + ph + 40);
            break;
        case 6:
            position = vl::Vec2(cx + 15, top - ph / 2 - 45);
            break;
        case 7:
            position = vl::Vec2(cx, bottom + ph + 20);
            break;
        default:
            position = vl::Vec2(cx, cy + 30);
    }
    picture->setPosition(position);
    picture->setRotation(kRotations[step - 1]);
    addChild(picture, 0);
}

void StoryScene::endEnding() {
    showLastImage();
}

void StoryScene::showLastImage() {
    // The banner comes back on either way out: a tap on the picture calls showAd, and the back key
    // reaches it through leave.
    hideAd();
    const vl::Size win = windowSize();
    auto* last = vl::Button::create("ending.jpg", "ending.jpg");
    last->setPosition(win.width / 2, win.height / 2);
    last->addClickEventListener([this](vl::Ref*) {
        showAd();
        leave();
    });
    addChild(last, 0);
}
