#include "game/shell/GameState.h"

#include "game/ads/AdInterstitial.h"
#include "game/ads/AdManager.h"
#include "game/ads/AdMovie.h"
#include "game/ads/AdWall.h"
#include "game/ads/sdk/AdColonyAgent.h"
#include "game/ads/sdk/InterstitialModule.h"
#include "game/bonus/ShareUtils.h"
#include "game/rules/Chapters.h"
#include "game/rules/ExpManager.h"
#include "game/rules/HPManager.h"
#include "game/shell/AppInfo.h"
#include "game/shell/InterstitialSpot.h"
#include "game/shell/PlayerAbsence.h"
#include "game/shell/SoundManager.h"
#include "game/shell/UserData.h"
#include "game/story/StoryScene.h"

void resetGameState() {
    Chapters::reset();
    StoryScene::setWatchingFiles(false);
    ExpManager::getInstance()->reset();
    HPManager::getInstance()->reset();
    SoundManager::getInstance()->reset();
    AppInfo::createAppInfo("");
    UserData::forgetRepairs();
    PlayerAbsence::forget();
    AdManager::getInstance()->clear();
    // Made again, with its set-up, on next use; its subscriptions went with the director's reset.
    AdMovie::destroyInstance();
    ShareUtils::forgetPendingShares();
    // The ad SDK modules and the interstitial spot's registrar, which a platform installs.
    AdColonyAgent::setInstance(nullptr);
    NendInterstitialModule::setModule(nullptr);
    IMobileModule::setModule(nullptr);
    InterstitialSpot::setRegistrar(nullptr);
    // Made again on next use; the interstitial then prepares nend afresh.
    AdInterstitial::destroyInstance();
    AdWall::destroyInstance();
}
