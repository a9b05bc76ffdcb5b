#include "game/story/ChapterScene.h"

#include <cstdio>

#include "engine/core/Director.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "game/rules/ExpManager.h"
#include "game/shell/Analytics.h"
#include "game/shell/SoundManager.h"
#include "game/shell/UserData.h"
#include "game/story/StoryScene.h"

namespace {

const char* const kFont = "hiragino_std_w5.otf";
const char* const kLockedPicture = "chapter_illust_rock.png";
constexpr int kLastChapter = 9;
// The story whose release shows a chapter's own picture.
constexpr int kPictureStory = 10;

std::string numbered(const char* pattern, int n) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, n);
    return buffer;
}

std::string chapterTitle(int chapter) {
    ExpManager* exp = ExpManager::getInstance();
    if (!exp->isTableBuilt() || chapter < 0 || chapter > kLastChapter) return "";
    return exp->getChapterTextAndTitle(chapter);
}

// Where slot i's picture hangs in the frame: its anchor, and the offset from the frame corner the
// anchor names.
struct SlotPlacement {
    vl::Vec2 anchor;
    bool right, bottom;
    float dx, dy;
};
const SlotPlacement kSlots[ChapterScene::kSlotsPerPage] = {
    {vl::Vec2(0, 1), false, false, 35, -135},
    {vl::Vec2(1, 1), true, false, -35, -135},
    {vl::Vec2(0, 0), false, true, 35, 165},
    {vl::Vec2(1, 0), true, true, -35, 165},
};

}  // namespace

std::function<void()>& ChapterScene::interstitialHook() {
    static std::function<void()> hook;
    return hook;
}

std::string ChapterScene::pictureName(int slot) {
    return numbered("tag_chapter_iamge_%d", slot);
}
std::string ChapterScene::titlePlateName(int slot) {
    return numbered("tag_title_bg_%d", slot);
}
std::string ChapterScene::titleName(int slot) {
    return numbered("tag_title_%d", slot);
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
    if (!Scene::init()) return false;
    // The page that holds the chapter before the new one (chapter 0 has none: page 0).
    const int page = chapter == -1 ? 0 : (chapter - 1) / kSlotsPerPage;
    setPageIndex(page < 0 ? 0 : page > kLastPage ? kLastPage : page);
    auto* keys = vl::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](vl::KeyCode code, vl::Event* event) { onKeyReleased(code, event); };
    vl::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    Analytics::sendScreenName("思い出画面");
    buildLayout();
    pageChange();
    // Chapter 0 is released through the prologue and has no previous slot: nothing to animate.
    if (chapter >= 1 && chapter <= kLastChapter && !UserData::getInstance()->getReleaseChapter(chapter)) {
        inputEnabled = false;
        releaseAnimation(chapter);
    }
    return true;
}

void ChapterScene::buildLayout() {
    const vl::Size win = vl::Director::getInstance()->getVisibleSize();
    const float w = win.width, h = win.height;

    auto* background = vl::Sprite::create("story_chapter_background.png");
    background->setPosition(w / 2, h / 2);
    addChild(background, 0);

    auto* frame = vl::Sprite::create("story_chapter_frame.png");
    frame->setPosition(w / 2, h / 2 + 80);
    addChild(frame, 0, kFrameName);
    const float buttonY = frame->getBoundingBox().getMinY() + 60;

    vl::Button* pre = createPreNextButton("pre", [this](vl::Ref*) { turnPage(-1); });
    pre->loadTextures("story_chapter_back.png", "story_chapter_back_tap.png");
    pre->setPosition(135, buttonY);
    addChild(pre, 0, "button_pre");
    setPreButton(pre);

    vl::Button* next = createPreNextButton("next", [this](vl::Ref*) { turnPage(1); });
    next->loadTextures("story_chapter_next.png", "story_chapter_next_tap.png");
    next->setPosition(w - 135, buttonY);
    addChild(next, 0, "button_next");
    setNextButton(next);

    vl::Button* home = createSceneEndButton();
    home->setPosition(w / 2, buttonY);
    addChild(home, 0, "button_back");
    setBackButton(home);
}

vl::Button* ChapterScene::createPreNextButton(const std::string&,
                                              const std::function<void(vl::Ref*)>& handler) {
    vl::Button* button = vl::Button::create();
    button->addClickEventListener(handler);
    return button;
}

vl::Button* ChapterScene::createSceneEndButton() {
    vl::Button* button = vl::Button::create("story_chapter_home.png", "story_chapter_home_tap.png");
    button->addClickEventListener([this](vl::Ref*) {
        if (!inputEnabled) return;
        SoundManager::getInstance()->playSE(SoundManager::ButtonBackSE, 0.75f);
        vl::Director::getInstance()->popScene();
    });
    return button;
}

void ChapterScene::turnPage(int delta) {
    if (!inputEnabled) return;
    const int page = pageIndex + delta;
    if (page < 0 || page > kLastPage) return;
    setPageIndex(page);
    pageChange();
}

void ChapterScene::onKeyReleased(vl::KeyCode code, vl::Event*) {
    if (code == vl::KeyCode::Back && inputEnabled) vl::Director::getInstance()->popScene();
}

void ChapterScene::onEnter() {
    Scene::onEnter();
    pageChange();
    if (firstEnter && interstitialHook()) interstitialHook()();
    setFirstEnter(true);
}

void ChapterScene::pageChange() {
    for (int slot = 0; slot < kSlotsPerPage; ++slot) createOneChapterItem(slot);
    preButton->setVisible(pageIndex != 0);
    nextButton->setVisible(pageIndex != kLastPage);
}

void ChapterScene::createOneChapterItem(int slot) {
    auto* picture = getChildByName<vl::Button>(pictureName(slot));
    if (!picture) {
        picture = vl::Button::create();
        addChild(picture, 0, pictureName(slot));
    }
    auto* plate = getChildByName<vl::Sprite>(titlePlateName(slot));
    if (!plate) {
        plate = vl::Sprite::create("story_title_small.png");
        addChild(plate, 1, titlePlateName(slot));
    }
    auto* title = getChildByName<vl::Label>(titleName(slot));
    if (!title) {
        title = vl::Label::createWithTTF("", kFont, 16, vl::Size(), vl::TextHAlignment::CENTER);
        title->setTextColor(vl::Color4B(81, 89, 87, 255));
        addChild(title, 2, titleName(slot));
    }

    const int chapter = pageIndex * kSlotsPerPage + slot;
    const bool shown = chapter <= kLastChapter;
    picture->setVisible(shown);
    plate->setVisible(shown);
    title->setVisible(shown);
    if (!shown) return;

    UserData* user = UserData::getInstance();
    const bool released = user->getReleaseChapter(chapter);
    const bool pictureStory = user->getReleaseChapterStory(chapter, kPictureStory);
    const std::string image =
        released && pictureStory ? numbered("main_story_%d_m.png", chapter + 1) : std::string(kLockedPicture);
    picture->loadTextures(image, image);

    const vl::Rect frame = getChildByName(kFrameName)->getBoundingBox();
    const SlotPlacement& place = kSlots[slot];
    picture->setAnchorPoint(place.anchor);
    picture->setPosition((place.right ? frame.getMaxX() : frame.getMinX()) + place.dx,
                         (place.bottom ? frame.getMinY() : frame.getMaxY()) + place.dy);
    picture->addClickEventListener([this, chapter](vl::Ref*) { openChapter(chapter); });

    const vl::Rect box = picture->getBoundingBox();
    plate->setPosition(box.getMidX(), box.getMinY() + plate->getContentSize().height * 0.25f);
    title->setString(!released && !pictureStory ? "???" : chapterTitle(chapter));
    const vl::Rect plateBox = plate->getBoundingBox();
    title->setPosition(plateBox.getMidX(), plateBox.getMidY() - 3);
}

void ChapterScene::openChapter(int chapter) {
    if (!inputEnabled || !UserData::getInstance()->getReleaseChapter(chapter)) return;
    if (StoryScene* story = StoryScene::createWithChapter(chapter))
        vl::Director::getInstance()->pushScene(story);
}

void ChapterScene::releaseAnimation(int chapter) {
    UserData::getInstance()->setReleaseChapter(chapter, true);
    const int slot = (chapter - 1) % kSlotsPerPage;
    SoundManager::getInstance()->playSE(SoundManager::StoryReleaseSE, 0.75f);
    vl::Node* picture = getChildByName(pictureName(slot));
    const vl::Rect box = picture->getBoundingBox();
    auto* player = vl::AnimPlayer::create("memories");
    player->setAnchorPoint(vl::Vec2(0.5f, 0.5f));
    player->setPosition(box.getMidX(), box.getMidY());
    player->setPlayEndCallback([this](vl::AnimPlayer* p) { playLevelUpCallback(p); });
    player->play("memories/memories_unrock", 1, 0);
    addChild(player, 3);
    picture->setVisible(false);
    getChildByName(titlePlateName(slot))->setVisible(false);
    getChildByName(titleName(slot))->setVisible(false);
}

void ChapterScene::playLevelUpCallback(vl::AnimPlayer* player) {
    player->setPlayEndCallback(nullptr);
    vl::Director* director = vl::Director::getInstance();
    director->popScene();
    if (StoryScene* story = StoryScene::createWithChapter(ExpManager::getInstance()->getCurrentChapter(), 1))
        director->pushScene(story);
}
