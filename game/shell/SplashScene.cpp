#include "game/shell/SplashScene.h"

#include <cstdlib>
#include <string>

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scheduler.h"
#include "engine/services/Settings.h"
#include "engine/ui/ImageInfo.h"
#include "engine/ui/Sprite.h"
#include "game/ads/AdManager.h"
#include "game/bonus/CustomDialog.h"
#include "game/main/MainScene.h"
#include "game/main/MainScreenImages.h"
#include "game/rules/ExpManager.h"
#include "game/shell/Analytics.h"
#include "game/shell/AppInfo.h"
#include "game/shell/UserData.h"

namespace {

std::string serverBase() {
    return vl::Settings::getInstance().getString("server_base");
}

}  // namespace

SplashScene* SplashScene::create() {
    return vl::makeInit<SplashScene>();
}

SplashScene::~SplashScene() {
    unschedule(kPollKey);
}

bool SplashScene::init() {
    if (!vl::Scene::init()) return false;
    Analytics::sendScreenName(kScreenName);
    installBackKey();
    showSplashPicture();
    chooseRuleVersion();
    // The three requests go out in this order, in this frame.
    loadExpTable();
    loadAdConfiguration();
    loadAppInfo();
    ads->createAdSingletons();
    startPolling();
    preloadMainScreen();
    return true;
}

// The splash waits at least until its first poll: time enough to have the main screen's pictures
// decoded (the renderer does it off the main thread, asked one picture per frame), so the switch
// to it drops no frame. It starts once the splash picture is up, so the first frame does not
// wait for them either. The list is made once: what it reads (the chapter, the tutorial flags)
// stays as it is while the splash is up.
void SplashScene::preloadMainScreen() {
    schedule(
        [this, names = mainScreenImages()](float) {
            if (preloaded_ < names.size()) vl::preloadImage(names[preloaded_++]);
            if (preloaded_ >= names.size()) unschedule(kPreloadKey);
        },
        0, vl::Scheduler::kRepeatForever, kPreloadDelay, kPreloadKey);
}

void SplashScene::installBackKey() {
    auto* listener = vl::EventListenerKeyboard::create();
    listener->onKeyReleased = [this](vl::KeyCode code, vl::Event* event) { onKeyReleased(code, event); };
    vl::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

void SplashScene::showSplashPicture() {
    const vl::Size window = vl::Director::getInstance()->getVisibleSize();
    vl::Sprite* splash = vl::Sprite::create(kSplashImage);
    splash->setName(kSplashSpriteName);
    splash->setAnchorPoint(vl::Vec2(0.5f, 0.5f));
    splash->setPosition(window.width / 2, window.height / 2);
    addChild(splash);
}

// A player who reached the second story of the prologue under the first rules keeps them; everyone
// else is moved to the second rules before a table is ever loaded.
void SplashScene::chooseRuleVersion() {
    UserData* user = UserData::getInstance();
    if (!user->getAppVersion2() && !user->getReleaseChapterStory(0, 2)) user->setAppVersion2(true);
}

void SplashScene::loadExpTable() {
    const char* path = UserData::getInstance()->getAppVersion2() ? kExpTable2Path : kExpTablePath;
    std::weak_ptr<int> alive = alive_;
    // A null manager means the download failed and a fallback table is in use: keep waiting.
    ExpManager::getInstance()->loadExpTable(serverBase() + path, [this, alive](const ExpManager* manager) {
        if (alive.expired() || !manager) return;
        setLoadExpJson(true);
        ExpManager::getInstance()->recoveryRelease();
    });
}

void SplashScene::loadAdConfiguration() {
    std::weak_ptr<int> alive = alive_;
    AdManager::getInstance()->loadAdInfo(AdManager::adInfoUrl(), [this, alive](const AdManager* manager) {
        if (alive.expired()) return;
        if (!manager) {
            showErrorDialog();
            return;
        }
        setLoadAdJson(true);
    });
}

void SplashScene::loadAppInfo() {
    AppInfo::loadAppInfo(AppInfo::appInfoUrl(), nullptr);
}

void SplashScene::startPolling() {
    schedule([this](float dt) { nextScene(dt); }, kPollInterval, kPollRepeats, kPollDelay, kPollKey);
}

void SplashScene::nextScene(float /*dt*/) {
    ++pollCalls;
    if (!loadExpJson || !loadAdJson) {
        // Nothing will switch after the last call: say so rather than leave the splash up for ever.
        if (pollCalls == kPollRepeats + 1) showErrorDialog();
        return;
    }
    // The switch takes effect next frame; stopping the poll keeps it to one main screen.
    unschedule(kPollKey);
    vl::Director::getInstance()->replaceScene(createMainScene());
}

vl::Scene* SplashScene::createMainScene() {
    return MainScene::createScene();
}

void SplashScene::showErrorDialog() {
    if (getChildByName(CustomDialog::kDialogName)) return;
    CustomDialog::getInstance()->showCustomDialog(this, kErrorText, DialogButtonType::OK,
                                                  [](DialogResult result) {
                                                      if (result == DialogResult::OK) endApp();
                                                  });
}

void SplashScene::onKeyReleased(vl::KeyCode code, vl::Event* /*event*/) {
    if (code == vl::KeyCode::Back) vl::Director::getInstance()->end();
}

void SplashScene::endApp() {
    vl::Director::getInstance()->end();
    std::exit(0);
}
