#include "game/main/MainScene.h"

#include <cstdio>

#include "engine/anim/AnimPackRegistry.h"
#include "engine/anim/AnimPlayer.h"
#include "engine/core/Action.h"
#include "engine/core/Clock.h"
#include "engine/core/Director.h"
#include "engine/services/Random.h"
#include "engine/ui/ClippingNode.h"
#include "engine/ui/LayerColor.h"
#include "game/main/FeverTime.h"
#include "game/main/MainMenuFlow.h"
#include "game/main/Tutorial.h"
#include "game/rules/ExpManager.h"
#include "game/rules/HPManager.h"
#include "game/shell/Analytics.h"
#include "game/shell/SoundManager.h"
#include "game/shell/UserData.h"
#include "game/story/ChapterScene.h"
#include "game/story/StoryScene.h"

namespace {

constexpr float kTapSoundVolume = 0.35f;
constexpr float kHoldSeconds = 1.0f;
constexpr float kAutoTapSeconds = 0.5f;
constexpr float kPulseStepSeconds = 0.05f;
constexpr float kFooterBottom = 100;
constexpr float kFooterGap = 8;

const char* const kTapEffects[] = {
    "tap_effect_left/effect_left",       "tap_effect_left_2/effect_left_2", "tap_effect_top/effect_top",
    "tap_effect_right_2/effect_right_2", "tap_effect_right/effect_right",
};
const char* const kAnimPacks[] = {"tap_anime.ssbp", "tap_effect.ssbp", "memories.ssbp", "piece.ssbp"};

vl::Size visibleSize() {
    return vl::Director::getInstance()->getVisibleSize();
}

ExpManager* expRules() {
    return ExpManager::getInstance();
}

HPManager* heart() {
    return HPManager::getInstance();
}

UserData* store() {
    return UserData::getInstance();
}

// The screen is running and its scene is the top of the stack (a push shows from the next frame).
bool isTopScreen(vl::Node* screen) {
    vl::Director* director = vl::Director::getInstance();
    size_t depth = director->getSceneStackSize();
    return screen->isRunning() && depth > 0 && director->getSceneAt(depth - 1) == screen->getScene();
}

// Scale up, down, up again, then gone: the beat of one tap.
vl::Sequence* pulseAndVanish() {
    return vl::Sequence::create(vl::ScaleBy::create(kPulseStepSeconds, 1.1f),
                                vl::ScaleBy::create(kPulseStepSeconds, 0.9f),
                                vl::ScaleBy::create(kPulseStepSeconds, 1.1f), vl::RemoveSelf::create());
}

}  // namespace

vl::Scene* MainScene::createScene() {
    vl::Scene* scene = vl::Scene::create();
    scene->addChild(MainScene::create());
    return scene;
}

MainScene* MainScene::create() {
    return vl::makeInit<MainScene>();
}

MainScene::MainScene()
    : menuFlow(std::make_unique<MainMenuFlow>(*this)),
      feverFlow(std::make_unique<FeverTime>(*this)),
      tutorialFlow(std::make_unique<Tutorial>(*this)) {}

void MainScene::setMenuFlow(std::unique_ptr<MainMenuFlow> flow) {
    menuFlow = std::move(flow);
}
void MainScene::setFeverFlow(std::unique_ptr<FeverTime> flow) {
    feverFlow = std::move(flow);
}
void MainScene::setTutorialFlow(std::unique_ptr<Tutorial> flow) {
    tutorialFlow = std::move(flow);
}

// The flows go with the screen; the menus take their ad event listeners along.
MainScene::~MainScene() = default;

// The order matters: later parts are placed from the bounding boxes of earlier ones.
bool MainScene::init() {
    if (!vl::Layer::init()) return false;
    registerKeyListener();
    Analytics::sendScreenName("メイン画面");
    addBackground();
    addFooterFrame();
    initMenuButton();
    changeMainPuzzleSprite();
    placeExpBox();
    placeTapButton();
    menuFlow->initHeaderButtons();
    addRecoveryTime();
    updateHeartGauge();
    SoundManager::getInstance()->playBGM(SoundManager::MainBGM, true);
    menuFlow->checkFiveDayAbsence();
    scheduleUpdate();
    registerAnimPacks();
    menuFlow->registerAdEventListeners();
    return true;
}

void MainScene::registerKeyListener() {
    vl::EventListenerKeyboard* keys = vl::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](vl::KeyCode code, vl::Event*) { menuFlow->onKeyReleased(code); };
    vl::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
}

void MainScene::addBackground() {
    vl::Size win = visibleSize();
    vl::Sprite* background = vl::Sprite::create("main_background.png");
    background->setPosition(win.width / 2, win.height / 2);
    addChild(background, 0);
}

void MainScene::addFooterFrame() {
    vl::Sprite* footer = vl::Sprite::create("main_footer_flame.png");
    footer->setPosition(visibleSize().width / 2, footer->getContentSize().height / 2);
    addChild(footer, 0);
}

vl::Button* MainScene::createMenuButton(const std::string& /*text*/, int kind) {
    const char* normal = "footer_btn_3.png";
    const char* pressed = "footer_btn_3_tap.png";
    if (kind == 1) normal = "footer_btn_1.png", pressed = "footer_btn_1_tap.png";
    if (kind == 2) normal = "footer_btn_2.png", pressed = "footer_btn_2_tap.png";
    vl::Button* button = vl::Button::create(normal, pressed);
    button->setTouchEnabled(true);
    button->setAnchorPoint(vl::Vec2(0.5f, 0.5f));
    button->addTouchEventListener([this](vl::Ref* sender, vl::Widget::TouchEventType type) {
        if (type == vl::Widget::TouchEventType::ENDED) menuFlow->onClickMenuButton(sender);
    });
    return button;
}

void MainScene::initMenuButton() {
    vl::Button* secret = createMenuButton("秘密", 2);
    float rowY = kFooterBottom + secret->getContentSize().height / 2 + kFooterGap;
    secret->setPosition(visibleSize().width / 2, rowY);
    addChild(secret, 0, "fotter_btn_2");
    vl::Rect middle = getChildByName("fotter_btn_2")->getBoundingBox();

    vl::Button* memories = createMenuButton("思い出", 1);
    memories->setPosition(middle.getMinX() - memories->getContentSize().width / 2 - kFooterGap,
                          kFooterBottom + memories->getContentSize().height / 2 + kFooterGap);
    addChild(memories, 0, "fotter_btn_1");

    vl::Button* mustRead = createMenuButton("必読", 3);
    mustRead->setPosition(middle.getMaxX() + mustRead->getContentSize().width / 2 + kFooterGap,
                          kFooterBottom + mustRead->getContentSize().height / 2 + kFooterGap);
    addChild(mustRead, 0, "fotter_btn_3");
}

void MainScene::placeExpBox() {
    ExpBox* box = ExpBox::create();
    setExpBox(box);
    box->setAnchorPoint(vl::Vec2(0.5f, 0.5f));
    vl::Size size = box->getContentSize();
    box->setPosition(size.width / 2, getMainSprite()->getBoundingBox().getMaxY() + size.height / 2 + 55);
    addChild(box, 0);
}

void MainScene::placeTapButton() {
    vl::Button* tap = createTapButton();
    vl::Rect secret = getChildByName("fotter_btn_2")->getBoundingBox();
    tap->setPosition(visibleSize().width / 2, secret.getMaxY() + tap->getContentSize().height / 2 + 10);
    setTapSprite(tap);
    addChild(tap, 7);
}

void MainScene::addRecoveryTime() {
    vl::Sprite* frame = vl::Sprite::create("frame_recoverytime.png");
    vl::Rect tapBox = getTapSprite()->getBoundingBox();
    frame->setPosition(getTapSprite()->getPositionX(),
                       tapBox.getMinY() + frame->getContentSize().height / 2 + 8);
    addChild(frame, 11);

    vl::Label* label = vl::Label::createWithTTF("", "hiragino_std_w5.otf", 18);
    label->setTextColor(vl::Color4B(vl::Color3B::white(), 255));
    label->setAlignment(vl::TextHAlignment::CENTER, vl::TextVAlignment::CENTER);
    label->setAnchorPoint(vl::Vec2(0.5f, 0.5f));
    vl::Rect frameBox = frame->getBoundingBox();
    label->setPosition(frameBox.getMidX(), frameBox.getMidY() - 5);
    setRecoveryTime(label);
    addChild(label, 12);
}

// The memories screen plays its pack without registering it, so this must come first.
void MainScene::registerAnimPacks() {
    for (const char* pack : kAnimPacks) vl::AnimPackRegistry::getInstance().addPack(pack);
}

// ---- The heart gauge ----

// The persistent pair is built once and then follows the heart in place, so a frame makes no
// nodes and reads no files; it is built again only when something took it away.
void MainScene::updateHeartGauge() {
    auto* clipping = dynamic_cast<vl::ClippingNode*>(getChildByName("main_cripping_heart"));
    auto* frame = dynamic_cast<vl::Sprite*>(getChildByName("heart_frame"));
    if (clipping && frame && clipping->getStencil()) {
        fitHeartClipping(clipping);
        placeHeartFrame(frame);
        setHeartKey(frame);
        return;
    }
    removeChildByName("main_cripping_heart");
    removeChildByName("heart_frame");
    addChild(createHeartClipping(), 13, "main_cripping_heart");
    frame = createHeartFrame();
    setHeartKey(frame);
    addChild(frame, 14, "heart_frame");
}

vl::Rect MainScene::tapButtonBox() const {
    return getTapSprite() ? getTapSprite()->getBoundingBox() : vl::Rect();
}

vl::ClippingNode* MainScene::createHeartClipping() {
    vl::Sprite* gauge = vl::Sprite::create("heart_gauge.png");
    vl::LayerColor* stencil = vl::LayerColor::create(vl::Color4B(255, 255, 255, 255), 0, 0);
    stencil->setAnchorPoint(vl::Vec2(0.5f, 0.5f));
    vl::ClippingNode* clipping = vl::ClippingNode::create(stencil);
    clipping->setInverted(false);
    clipping->setAlphaThreshold(0);
    clipping->addChild(gauge);
    fitHeartClipping(clipping);
    return clipping;
}

// The heart fills from the bottom up: a stencil as tall as twice the gauge times the share left,
// centred 5 units above the gauge's bottom edge, so 0 % shows nothing and 100 % all of it.
void MainScene::fitHeartClipping(vl::ClippingNode* clipping) {
    vl::Node* stencil = clipping->getStencil();
    if (!stencil || clipping->getChildren().empty()) return;
    vl::Node* gauge = clipping->getChildren().front();
    int percent = heart()->getPersent();
    vl::Size size = gauge->getContentSize();
    int stencilHeight = static_cast<int>(2 * size.height * percent / 100);
    stencil->setContentSize(vl::Size(size.width, static_cast<float>(stencilHeight)));
    stencil->setPosition(gauge->getPositionX(), gauge->getBoundingBox().getMinY() + 5);
    vl::Rect tapBox = tapButtonBox();
    clipping->setPosition(tapBox.getMidX(), tapBox.getMidY() + 5);
}

vl::Sprite* MainScene::createHeartFrame() {
    vl::Sprite* frame = vl::Sprite::create("heart_frame.png");
    placeHeartFrame(frame);
    return frame;
}

void MainScene::placeHeartFrame(vl::Sprite* frame) {
    vl::Rect tapBox = tapButtonBox();
    frame->setPosition(tapBox.getMidX(), tapBox.getMidY() + 26);
}

// A copy of the gauge and frame above the persistent pair, beating once and removing itself.
void MainScene::animHeart() {
    vl::ClippingNode* gauge = createHeartClipping();
    addChild(gauge, 15);
    gauge->runAction(pulseAndVanish());
    vl::Sprite* frame = createHeartFrame();
    addChild(frame, 16);
    frame->runAction(pulseAndVanish());
}

// ---- The tap button and long press ----

vl::Button* MainScene::createTapButton() {
    vl::Button* button = vl::Button::create("main_btn_tap.png", "main_btn_tap.png");
    button->setTouchEnabled(true);
    button->setAnchorPoint(vl::Vec2(0.5f, 0.5f));
    button->addTouchEventListener(
        [this](vl::Ref* /*sender*/, vl::Widget::TouchEventType type) { onTapButtonTouch(type); });
    return button;
}

void MainScene::onTapButtonTouch(vl::Widget::TouchEventType type) {
    using Type = vl::Widget::TouchEventType;
    if (type == Type::BEGAN) {
        setTouchHold(true);
        schedule([this](float dt) { scheduleTouchHoldCounter(dt); }, kHoldSeconds, kHoldTimer);
        return;
    }
    if (type == Type::MOVED) return;
    // Whatever opened over the button while the finger was down (a dialog, an offer, a tutorial, a
    // result message, another screen) took the hold away or still covers the button: the lift is
    // then no tap. Sliding off the button before lifting still is one.
    const bool pressStillOurs = getTouchHold() && !isCovered() && isTopScreen(this);
    setTouchHold(false);
    stopLongPressTimers();
    if (!pressStillOurs) return;
    if (getStatus() != kStatusIdle) return;
    if (!heart()->isEmpty()) {
        onTapSprite();
    } else {
        menuFlow->onTapEmptyGauge();
    }
}

bool MainScene::isCovered() const {
    for (vl::Node* child : getChildren())
        if (child->getLocalZOrder() >= kCoverZOrder) return true;
    // The platform's full-screen stand-ins (a video, a share sheet) lie over the whole scene.
    if (vl::Node* scene = getParent())
        for (vl::Node* child : scene->getChildren())
            if (child != this && child->getLocalZOrder() > getLocalZOrder()) return true;
    return false;
}

// The hold timer acts once: it hands over to the auto-tap timer.
void MainScene::scheduleTouchHoldCounter(float /*dt*/) {
    schedule([this](float dt) { longPressTapButton(dt); }, kAutoTapSeconds, kAutoTapTimer);
    unschedule(kHoldTimer);
}

void MainScene::longPressTapButton(float /*dt*/) {
    if (getTouchHold() && !heart()->isEmpty() && getStatus() == kStatusIdle) onTapSprite();
}

void MainScene::stopLongPressTimers() {
    unschedule(kHoldTimer);
    unschedule(kAutoTapTimer);
}

// ---- One tap ----

void MainScene::onTapSprite() {
    SoundManager::getInstance()->playSE(SoundManager::MainTapSE, kTapSoundVolume);
    showHeartAnimation();
    if (feverFlow->getFeaverSprite()) showHeartAnimation();
    animHeart();
    addExp();
}

void MainScene::showHeartAnimation() {
    vl::AnimPlayer* player = vl::AnimPlayer::create("tap_effect");
    if (getHeartKey()) player->setPosition(getHeartKey()->getPosition());
    player->setPlayEndCallback([this](vl::AnimPlayer* finished) { playEndTapHeartCallback(finished); });
    const int last = static_cast<int>(sizeof kTapEffects / sizeof kTapEffects[0]) - 1;
    player->play(kTapEffects[vl::Random::uniformInt(0, last)], 1, 0);
    addChild(player, 9);
}

void MainScene::playEndTapHeartCallback(vl::AnimPlayer* player) {
    player->removeFromParent();
}

void MainScene::addExp() {
    setTapCount(getTapCount() + 1);
    updateHeartGauge();
    tutorialFlow->checkTapTutorials();
    if (getStatus() != kStatusIdle) return;

    int spent = heart()->decrementHP(1.0);
    int released = expRules()->addExp(feverFlow->getFeaverSprite() ? 2.0 : 1.0);
    if (released == ExpManager::kStoryReleased || released == ExpManager::kChapterOpened) {
        // A release wins over the heart-empty flow, even when this tap also emptied the gauge.
        setStatus(released);
        levelup();
        return;
    }
    if (spent == HPManager::kSpentNowEmpty) menuFlow->startHeartEmptyFlow();
}

void MainScene::levelup() {
    menuFlow->setShowShareDialog(true);
    setTouchHold(false);
    stopLongPressTimers();
    if (getStatus() == kStatusChapterCompleted) {
        openChapterScene(expRules()->getCurrentChapter());
        setStatus(kStatusIdle);
    }
    // A released story opens from the next frame.
}

void MainScene::openStory() {
    if (expRules()->isStoryEnd()) {
        openStoryScene(expRules()->getCurrentChapter(), store()->getCurrentStory());
        setStatus(kStatusIdle);
        return;
    }
    playStoryReleaseEffect(store()->getCurrentStory());
}

void MainScene::playLevelUpCallback(vl::AnimPlayer* player) {
    if (player) player->removeFromParent();
    openStoryScene(expRules()->getCurrentChapter(), store()->getCurrentStory());
    setStatus(kStatusIdle);
    changeMainPuzzleSprite();
}

// A screen that cannot be built (it says so itself) is not pushed; the tap loop goes on.
void MainScene::openStoryScene(int chapter, int story) {
    if (StoryScene* scene = StoryScene::createWithChapter(chapter, story))
        vl::Director::getInstance()->pushScene(scene);
}

void MainScene::openChapterScene(int chapter) {
    if (ChapterScene* scene = ChapterScene::createWithChapter(chapter))
        vl::Director::getInstance()->pushScene(scene);
}

// ---- The per-frame step ----

void MainScene::update(float dt) {
    tutorialFlow->update(dt);
    heart()->addHP(dt);
    heart()->markCreditedUntil(vl::Clock::now());
    updateHeartGauge();
    menuFlow->update();
    feverFlow->update(dt);
    if (getStatus() == kStatusStoryReleased) {
        setStatus(kStatusStoryOpening);
        openStory();
    }
    updateRecoveryTimeLabel();
}

void MainScene::updateRecoveryTimeLabel() {
    if (!getRecoveryTime()) return;
    int seconds = heart()->getHPMaxRemaingTime();
    char text[64];
    if (seconds > 1) {
        std::snprintf(text, sizeof text, "回復まで %02d:%02d", seconds / 60, seconds % 60);
    } else {
        std::snprintf(text, sizeof text, "回復まで 00:00");
    }
    // Laying text out costs more than the comparison; most frames show the same second.
    if (getRecoveryTime()->getString() != text) getRecoveryTime()->setString(text);
}

// ---- Becoming visible and hidden ----

void MainScene::onEnter() {
    vl::Layer::onEnter();
    refillForTimeAway();
    setTouchHold(false);
    stopLongPressTimers();
    changeMainPuzzleSprite();
    menuFlow->showAd();
    menuFlow->showAdBanner();
    showChapterPointIcon();
    menuFlow->setAdCount(menuFlow->getAdCount() + 1);
    menuFlow->checkInterstitial();
    openPrologueOrTutorials();
    feverFlow->restoreFeaverTime();
    menuFlow->checkShareDialog();
    menuFlow->checkStaffRoll();
}

void MainScene::onExit() {
    vl::Layer::onExit();
    // The frames have credited the time on screen; from here the next refill counts.
    heart()->markCreditedUntil(vl::Clock::now());
    menuFlow->hideAd();
}

// Counts from the leave time stored last, by this step or by the shell; skipped while the gauge
// size is unknown (version-2 rules before the heart list arrived).
void MainScene::refillForTimeAway() {
    heart()->refillForTimeAway(vl::Clock::now());
}

void MainScene::openPrologueOrTutorials() {
    if (store()->getPrologueReadedFlag()) {
        tutorialFlow->checkVisibleTutorials();
        return;
    }
    int chapter = expRules()->getCurrentChapter();
    {
        UserData::Transaction whole;
        store()->setReleaseChapter(chapter, true);
        store()->setPrologueReadedFlag(true);
    }
    openStoryScene(chapter, store()->getCurrentStory());
}

// ---- For callers outside the main screen ----

int MainScene::getAdCount() const {
    return menuFlow->getAdCount();
}
int MainScene::getReturnStatus() const {
    return menuFlow->getReturnStatus();
}
void MainScene::setReturnStatus(int code) {
    menuFlow->setReturnStatus(code);
}
bool MainScene::getShowShareDialog() const {
    return menuFlow->getShowShareDialog();
}
void MainScene::setShowShareDialog(bool show) {
    menuFlow->setShowShareDialog(show);
}
vl::Sprite* MainScene::getFeaverSprite() const {
    return feverFlow->getFeaverSprite();
}
void MainScene::setFeaverSprite(vl::Sprite* sprite) {
    feverFlow->setFeaverSprite(sprite);
}
void MainScene::onShareResult(IncentiveResult result) {
    menuFlow->onShareResult(result);
}
void MainScene::checkShareDialog() {
    menuFlow->checkShareDialog();
}
void MainScene::showAd() {
    menuFlow->showAd();
}
void MainScene::showHeartEndDialog() {
    menuFlow->showHeartEndDialog();
}
void MainScene::showFeaverTime() {
    feverFlow->showFeaverTime();
}
