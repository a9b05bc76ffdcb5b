/*
 * Shows the chapters as a paged album and opens the story player for a released one.
 * initWithChapter builds the fixed nodes, then fills the slots through pageChange, which buttons,
 * page keys and wheel reach again by way of turnPage. Slot nodes are made once, found by name
 * afterwards and refilled from the release flags in UserData. For a newly released chapter, input
 * goes off and an animation plays, whose end callback pops this scene and pushes the story.
 */
#include "game/story/ChapterScene.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimPlayer.h"
#include "engine/core/Director.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "game/rules/Chapters.h"
#include "game/rules/ExpManager.h"
#include "game/screens/ScreenLook.h"
#include "game/shell/Analytics.h"
#include "game/shell/SoundManager.h"
#include "game/shell/UserData.h"
#include "game/story/ScriptParser.h"
#include "game/story/StoryScene.h"

namespace {

constexpr const char* kTitlePlateImage = "story_title_small.png";
constexpr const char* kFontFile = ScreenLook::kFont;
constexpr float kTitleFontSize = 16;
constexpr vl::Color4B kTitleColor(81, 89, 87, 255);
constexpr float kButtonVolume = 0.75f;

constexpr float kPictureSideInset = 35;
constexpr float kTopPicturesBelowFrameTop = 135;
constexpr float kBottomPicturesAboveFrameBottom = 165;
constexpr float kTitleBelowPlateCentre = 3;

// Without a table (never so once the splash scene has passed) chapters have ten stories.
constexpr int kStoriesWithoutTable = 10;

UserData* store() {
    return UserData::getInstance();
}

bool isChapterIndex(int chapter) {
    return chapter >= 0 && chapter < Chapters::count();
}

// The story whose release completes the chapter: the chapter's last one in the exp table.
int lastStoryOf(int chapter) {
    ExpManager* exp = ExpManager::getInstance();
    return exp->isTableBuilt() ? exp->getStoryCount(chapter) : kStoriesWithoutTable;
}

std::string chapterTitle(int chapter) {
    ExpManager* exp = ExpManager::getInstance();
    return exp->isTableBuilt() ? exp->getChapterTextAndTitle(chapter) : std::string();
}

// Chapter 0 comes with the prologue, so only chapters 1 to 9 have a release to animate, over the
// slot of the chapter before them.
bool isReleaseRequest(int chapter) {
    return chapter >= 1 && chapter < Chapters::count();
}

// Picks the page holding the chapter before the given one, because the release plays over that
// slot: chapter 5 gives (5 - 1) / 4 = page 1, and releaseAnimation's 4 % 4 gives slot 0, which is
// chapter 4. The clamp keeps an out-of-range chapter on an existing page.
int firstPageFor(int chapter) {
    if (chapter == ChapterScene::kBrowsing) return 0;
    return std::clamp((chapter - 1) / ChapterScene::kSlotsPerPage, 0, ChapterScene::lastPage());
}

}  // namespace

int ChapterScene::lastPage() {
    // Pages count from 0. Subtracting 1 first avoids an empty last page when the slots come out
    // even: 8 chapters give 7 / 4 = 1, and 10 give 9 / 4 = 2.
    return (Chapters::count() - 1) / kSlotsPerPage;
}

ChapterScene* ChapterScene::createWithChapter(int chapter) {
    auto* scene = new ChapterScene();
    if (!scene->initWithChapter(chapter)) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool ChapterScene::initWithChapter(int chapter) {
    if (!vl::Scene::init()) return false;
    pageIndex = firstPageFor(chapter);
    registerBackKey();
    Analytics::sendScreenName(kScreenName);
    buildLayout();
    // Needs the frame and page buttons from buildLayout, and must run before releaseAnimation,
    // which looks up the slot nodes made here.
    pageChange();
    if (isReleaseRequest(chapter) && !store()->getReleaseChapter(chapter)) {
        // Keeps the player from leaving or turning the page under the running animation;
        // playLevelUpCallback then leaves the scene. A release flag that is already set skips this
        // whole step.
        inputEnabled = false;
        releaseAnimation(chapter);
    }
    return true;
}

// The back key leaves; the page keys and the mouse wheel turn the album's pages as its buttons do.
void ChapterScene::registerBackKey() {
    vl::EventDispatcher* dispatcher = vl::Director::getInstance()->getEventDispatcher();
    auto* listener = vl::EventListenerKeyboard::create();
    listener->onKeyReleased = [this](vl::KeyCode code, vl::Event* event) { onKeyReleased(code, event); };
    dispatcher->addEventListenerWithSceneGraphPriority(listener, this);
    auto* wheel = vl::EventListenerScroll::create();
    wheel->onScroll = [this](vl::Vec2, float dy, vl::Event*) { return onWheel(dy); };
    dispatcher->addEventListenerWithSceneGraphPriority(wheel, this);
}

void ChapterScene::onKeyReleased(vl::KeyCode code, vl::Event*) {
    if (code == vl::KeyCode::Back && inputEnabled) vl::Director::getInstance()->popScene(*this);
    if (vl::isNextPageKey(code)) turnPage(+1);
    if (vl::isPreviousPageKey(code)) turnPage(-1);
}

bool ChapterScene::onWheel(float dy) {
    // One page per wheel notch's worth, however finely a touchpad splits it.
    wheelTravel += dy;
    // With kWheelPerPage at 40, three scrolls of 15 reach 45 and turn one page on the third; the 5
    // left over is dropped by the reset below. Scrolls in opposite directions cancel out, and one
    // large scroll still turns a single page.
    if (std::abs(wheelTravel) < kWheelPerPage) return true;
    turnPage(wheelTravel > 0 ? +1 : -1);
    wheelTravel = 0;
    return true;
}

void ChapterScene::buildLayout() {
    ScreenLook::addBackgroundAndFrame(this, ScreenLook::kRaisedFrame, kFrameName);
    const vl::Rect frame = frameBox();

    vl::Button* pre = createPreNextButton(true, [this] { turnPage(-1); });
    pre->setPosition(ScreenLook::pageButtonPosition(frame, true));
    addChild(pre, 0, kPreButtonName);
    setPreButton(pre);

    vl::Button* next = createPreNextButton(false, [this] { turnPage(+1); });
    next->setPosition(ScreenLook::pageButtonPosition(frame, false));
    addChild(next, 0, kNextButtonName);
    setNextButton(next);

    vl::Button* home = createSceneEndButton();
    home->setPosition(ScreenLook::homeButtonPosition(frame));
    addChild(home, 0, kBackButtonName);
    setBackButton(home);
}

vl::Button* ChapterScene::createPreNextButton(bool previous, const std::function<void()>& handler) {
    return ScreenLook::createPageButton(previous, [handler](vl::Ref*) { handler(); });
}

vl::Button* ChapterScene::createSceneEndButton() {
    return ScreenLook::createHomeButton([this](vl::Ref*) {
        // The order matters: the pop is tried only while input is on, and the sound plays only
        // when popScene reports success.
        if (!inputEnabled || !vl::Director::getInstance()->popScene(*this)) return;
        SoundManager::getInstance()->playSE(SoundManager::ButtonBackSE, kButtonVolume);
    });
}

void ChapterScene::turnPage(int delta) {
    if (!inputEnabled) return;
    // Keys and wheel can still ask for a page beyond either end, where the button is hidden; the
    // clamp then leaves pageIndex unchanged.
    pageIndex = std::clamp(pageIndex + delta, 0, lastPage());
    pageChange();
}

vl::Rect ChapterScene::frameBox() const {
    vl::Node* frame = getChildByName(kFrameName);
    return frame ? frame->getBoundingBox() : vl::Rect();
}

void ChapterScene::pageChange() {
    for (int slot = 0; slot < kSlotsPerPage; ++slot) createOneChapterItem(slot);
    if (preButton) preButton->setVisible(pageIndex != 0);
    if (nextButton) nextButton->setVisible(pageIndex != lastPage());
}

// The picture needs both flags, the chapter's and its last story's, while the title needs just one
// of them. A released chapter whose last story is not yet released thus shows its title with the
// locked picture.
bool ChapterScene::isChapterPictureShown(int chapter) const {
    return store()->getReleaseChapter(chapter) &&
           store()->getReleaseChapterStory(chapter, lastStoryOf(chapter));
}

bool ChapterScene::isChapterTitleShown(int chapter) const {
    return store()->getReleaseChapter(chapter) ||
           store()->getReleaseChapterStory(chapter, lastStoryOf(chapter));
}

void ChapterScene::createOneChapterItem(int slot) {
    auto* picture = getChildByName<vl::ImageView>(pictureName(slot));
    if (!picture) {
        picture = vl::ImageView::create();
        picture->setTouchEnabled(true);
        addChild(picture, 0, pictureName(slot));
    }
    auto* plate = getChildByName<vl::Sprite>(titlePlateName(slot));
    if (!plate) {
        plate = vl::Sprite::create(kTitlePlateImage);
        addChild(plate, 1, titlePlateName(slot));
    }
    auto* title = getChildByName<vl::Label>(titleName(slot));
    if (!title) {
        title =
            vl::Label::createWithTTF("", kFontFile, kTitleFontSize, vl::Size(), vl::TextHAlignment::CENTER);
        title->setTextColor(kTitleColor);
        addChild(title, 2, titleName(slot));
    }

    // Slot 1 of page 2 is chapter 2 * 4 + 1 = 9, the last of ten. Slots 2 and 3 there give 10 and
    // 11, which are no chapters, so their nodes are hidden but kept for the other pages.
    const int chapter = pageIndex * kSlotsPerPage + slot;
    const bool filled = isChapterIndex(chapter);
    for (vl::Node* node :
         {static_cast<vl::Node*>(picture), static_cast<vl::Node*>(plate), static_cast<vl::Node*>(title)})
        node->setVisible(filled);
    if (!filled) return;

    picture->loadTexture(isChapterPictureShown(chapter) ? chapterPictureName(chapter) : kLockedPicture);
    // The chapter is captured by value, so it stays the one this slot was filled with, while the
    // release flag is read afresh at each click.
    picture->addClickEventListener([this, chapter](vl::Ref*) {
        if (inputEnabled && store()->getReleaseChapter(chapter)) openStory(chapter, kChapterModeStory);
    });
    title->setString(isChapterTitleShown(chapter) ? chapterTitle(chapter) : kLockedTitle);
    // Comes after loadTexture because the layout is worked out from the bounding box of the
    // picture just loaded.
    placeSlot(slot);
}

void ChapterScene::placeSlot(int slot) {
    const vl::Rect box = frameBox();
    const bool left = slot % 2 == 0;
    const bool top = slot < 2;
    auto* picture = getChildByName(pictureName(slot));
    picture->setAnchorPoint(vl::Vec2(left ? 0.0f : 1.0f, top ? 1.0f : 0.0f));
    picture->setPosition(
        left ? box.getMinX() + kPictureSideInset : box.getMaxX() - kPictureSideInset,
        top ? box.getMaxY() - kTopPicturesBelowFrameTop : box.getMinY() + kBottomPicturesAboveFrameBottom);

    // The plate is placed from the picture's box and the title from the plate's, so each box is
    // read only after its own node has been positioned.
    const vl::Rect pictureBox = picture->getBoundingBox();
    auto* plate = getChildByName(titlePlateName(slot));
    plate->setPosition(pictureBox.getMidX(), pictureBox.getMinY() + plate->getContentSize().height * 0.25f);
    const vl::Rect plateBox = plate->getBoundingBox();
    getChildByName(titleName(slot))
        ->setPosition(plateBox.getMidX(), plateBox.getMidY() - kTitleBelowPlateCentre);
}

void ChapterScene::releaseAnimation(int chapter) {
    // Set before the animation plays, so opening the screen with this chapter again does not
    // replay it, even if the animation was cut short.
    store()->setReleaseChapter(chapter, true);
    const int slot = (chapter - 1) % kSlotsPerPage;
    SoundManager::getInstance()->playSE(SoundManager::StoryReleaseSE, kButtonVolume);

    auto* player = vl::AnimPlayer::create(kReleasePack);
    player->setAnchorPoint(vl::Vec2(0.5f, 0.5f));
    const vl::Rect pictureBox = getChildByName(pictureName(slot))->getBoundingBox();
    player->setPosition(pictureBox.getMidX(), pictureBox.getMidY());
    player->setPlayEndCallback([this](vl::AnimPlayer* p) { playLevelUpCallback(p); });
    player->play(kReleaseAnimation, 1, 0);
    addChild(player, kReleaseAnimationZOrder);

    for (const std::string& name : {pictureName(slot), titlePlateName(slot), titleName(slot)})
        getChildByName(name)->setVisible(false);
}

void ChapterScene::playLevelUpCallback(vl::AnimPlayer*) {
    // Popping first puts the story over the screen that opened the album instead of over the
    // album. The chapter comes from ExpManager and is not carried over from releaseAnimation.
    if (vl::Director::getInstance()->popScene(*this))
        openStory(ExpManager::getInstance()->getCurrentChapter(), 1);
}

void ChapterScene::openStory(int chapter, int story) {
    StoryScene* scene = story == kChapterModeStory ? StoryScene::createWithChapter(chapter)
                                                   : StoryScene::createWithChapter(chapter, story);
    if (scene) vl::Director::getInstance()->pushScene(scene);
}

void ChapterScene::onEnter() {
    vl::Scene::onEnter();
    // Release flags may have changed while another scene was on top, so the slots are refilled on
    // each entry.
    pageChange();
    // firstEnter starts false and is set at the end of the first entry, so it really means that
    // the scene has been entered before: the first showing skips the ad step and later ones run
    // it.
    if (firstEnter) ads->showInterstitial();
    firstEnter = true;
}

std::string ChapterScene::pictureName(int slot) {
    return "tag_chapter_iamge_" + std::to_string(slot);
}

std::string ChapterScene::titlePlateName(int slot) {
    return "tag_title_bg_" + std::to_string(slot);
}

std::string ChapterScene::titleName(int slot) {
    return "tag_title_" + std::to_string(slot);
}

std::string ChapterScene::chapterPictureName(int chapter) {
    return "main_story_" + std::to_string(chapter + 1) + "_m.png";
}
