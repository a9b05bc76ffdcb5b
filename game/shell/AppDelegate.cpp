#include "game/shell/AppDelegate.h"

#include "engine/core/Clock.h"
#include "engine/core/Director.h"
#include "engine/core/View.h"
#include "engine/services/FileUtils.h"
#include "game/rules/Chapters.h"
#include "game/rules/ExpManager.h"
#include "game/rules/HPManager.h"
#include "game/shell/AssetPaths.h"
#include "game/shell/InterstitialSpot.h"
#include "game/shell/LocalNotifications.h"
#include "game/shell/PlayerAbsence.h"
#include "game/shell/SoundManager.h"
#include "game/shell/SplashScene.h"
#include "game/shell/UserData.h"

namespace {

// The scene the run starts with.
using FirstScene = SplashScene;

constexpr float kDesignWidth = 640.0f;
// The window title on a desktop, where the engine has no view of its own yet.
constexpr char kDesktopTitle[] = "ヴェリノーラ";

}  // namespace

void AppDelegate::initGLContextAttrs() {
    vl::GLContextAttrs attrs;
    attrs.redBits = 8;
    attrs.greenBits = 8;
    attrs.blueBits = 8;
    attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    vl::View::setGLContextAttrs(attrs);
}

bool AppDelegate::applicationDidFinishLaunching() {
    PlayerAbsence::atLaunch();
    setUpView();
    vl::Director::getInstance()->setAnimationInterval(1.0 / 60);
    addSearchPaths();
    countChapters();
    runFirstScene();
    InterstitialSpot::registerFromSettings();
    applicationInit();
    return true;
}

void AppDelegate::setUpView() {
    vl::Director* director = vl::Director::getInstance();
    vl::View* view = director->getView();
    if (!view) {
        view = vl::View::createDesktop(kDesktopTitle);
        director->setView(view);
    }
    director->setDisplayStats(false);
    // The design height follows the device's aspect ratio, so the whole 640-unit width shows.
    vl::Size frame = view->getFrameSize();
    view->setDesignResolutionSize(kDesignWidth, frame.height / (frame.width / kDesignWidth),
                                  vl::ResolutionPolicy::NoBorder);
}

void AppDelegate::addSearchPaths() {
    addAssetSearchPaths(vl::FileUtils::getInstance());
}

// The shipped scripts say how many chapters there are; the stored chapter is read again against
// that count (it was clamped to the default one when the rules were made).
void AppDelegate::countChapters() {
    if (int shipped = Chapters::countShipped(vl::FileUtils::getInstance())) Chapters::setCount(shipped);
    ExpManager::getInstance()->setCurrentChapter(UserData::getInstance()->getCurrentChapter());
}

void AppDelegate::runFirstScene() {
    // A scene that fails to initialise is dropped and the run goes on with none.
    if (FirstScene* scene = vl::makeInit<FirstScene>()) vl::Director::getInstance()->runWithScene(scene);
}

void AppDelegate::applicationInit() {
    std::time_t now = vl::Clock::now();
    HPManager::getInstance()->refillForTimeAway(now);
    LocalNotifications::scheduleAtStart(now);
    HPManager::expireTemporaryCap(vl::Clock::now());
    SoundManager::getInstance()->resumeBGM();
}

// The leave time is not stored here: it is the instant up to which the gauge was credited, and
// only a refill or the main screen's frames move it (HPManager); overwriting it here would drop
// the time under a covering screen or the splash.
void AppDelegate::applicationDidEnterBackground() {
    PlayerAbsence::atDeparture(static_cast<int>(vl::Clock::now()));
    vl::Director::getInstance()->stopAnimation();
    LocalNotifications::scheduleAtBackground();
    SoundManager::getInstance()->pauseBGM();
}

void AppDelegate::applicationWillEnterForeground() {
    vl::Director::getInstance()->startAnimation();
    applicationInit();
}
