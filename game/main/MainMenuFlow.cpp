#include "game/main/MainMenuFlow.h"

#include "engine/core/Director.h"
#include "game/main/MainScene.h"

MainMenuFlow::~MainMenuFlow() {
    vl::EventDispatcher* events = vl::Director::getInstance()->getEventDispatcher();
    if (adVisibleListener) events->removeEventListener(adVisibleListener);
    if (adHideListener) events->removeEventListener(adHideListener);
}

// Filled by the menus: the heart-recovery, tap x2 and settings buttons above the picture.
void MainMenuFlow::initHeaderButtons() {}

// Filled by the incentive flows: the bonus for five days away.
void MainMenuFlow::checkFiveDayAbsence() {}

// The story player posts these while it covers the screen.
void MainMenuFlow::registerAdEventListeners() {
    vl::EventDispatcher* events = vl::Director::getInstance()->getEventDispatcher();
    adVisibleListener =
        events->addCustomEventListener("event_key_ad_visible", [this](vl::EventCustom*) { showAdBanner(); });
    adHideListener =
        events->addCustomEventListener("event_key_ad_hide", [this](vl::EventCustom*) { hideAdBanner(); });
}

// Filled by the menus: memories, bonus screen and ad wall or staff roll.
void MainMenuFlow::onClickMenuButton(vl::Ref* /*sender*/) {}

// Filled by the incentive flows: the result dialog of a granted incentive.
void MainMenuFlow::handleReturnStatus(int /*code*/) {}

// Filled by the incentive flows: the heart-empty dialog unless camouflaged.
void MainMenuFlow::onTapEmptyGauge() {}

// Filled by the incentive flows: tutorial 3, the review offer or the heart-empty dialog.
void MainMenuFlow::startHeartEmptyFlow() {}

// Filled by the incentive flows: the heart-empty dialog with its movie offer.
void MainMenuFlow::showHeartEndDialog() {}

// Filled by the web ads: the interstitial on every fourth appearance.
void MainMenuFlow::checkInterstitial() {}

// Filled by the share flow: the share offer after a level up.
void MainMenuFlow::checkShareDialog() {}

// Filled by the menus: the staff roll, once, at story end.
void MainMenuFlow::checkStaffRoll() {}

// Filled by the menus: the banner and icon ads.
void MainMenuFlow::showAd() {}
void MainMenuFlow::showAdBanner() {}
void MainMenuFlow::hideAd() {}
void MainMenuFlow::hideAdBanner() {}

void MainMenuFlow::onKeyReleased(vl::KeyCode code) {
    if (code != vl::KeyCode::Back) return;
    if (screen.getChildByName("tag_hp_empty_dialog")) {
        screen.removeChildByName("tag_hp_empty_dialog");
        showAd();
        return;
    }
    for (const char* dialog : {"tag_share_dialog", "tag_wall_ad", "tag_custom_dialog"}) {
        if (screen.getChildByName(dialog)) {
            screen.removeChildByName(dialog);
            return;
        }
    }
    if (screen.getStatus() == MainScene::kStatusIdle) vl::Director::getInstance()->end();
}
