// Hook points of the main screen that the menus, incentive flows, fever time and tutorials fill.
// Until each is built its hook does nothing.
#include "game/main/MainScene.h"

// Filled by the menus: the heart-recovery, tap x2 and settings buttons above the picture.
void MainScene::initHeaderButtons() {}

// Filled by the menus: memories, bonus screen and ad wall or staff roll, acting only while idle.
void MainScene::onClickMenuButton(vl::Ref* /*sender*/) {}

// Filled by the incentive flows: the result dialog of a granted incentive.
void MainScene::handleReturnStatus(int /*code*/) {}

// Filled by the incentive flows: a release on the tap button with the gauge empty.
void MainScene::onTapEmptyGauge() {}

// Filled by the incentive flows: the review offer or the heart-empty dialog after the last point.
void MainScene::startHeartEmptyFlow() {}

// Filled by the incentive flows: the bonus for five days away.
void MainScene::checkFiveDayAbsence() {}

// Filled by the web ads: the interstitial on every fourth appearance.
void MainScene::checkInterstitial() {}

// Filled by the share flow: the share offer after a level up.
void MainScene::checkShareDialog() {}

// Filled by the menus: the staff roll, once, at story end.
void MainScene::checkStaffRoll() {}

// Filled by the menus: the banner and icon ads.
void MainScene::showAd() {}

// Filled by the menus: shows the banner.
void MainScene::showAdBanner() {}

// Filled by the menus: hides the icon ads.
void MainScene::hideAd() {}

// Filled by the menus: hides the banner.
void MainScene::hideAdBanner() {}

// Filled by the incentive flows: the heart-empty dialog with its movie offer.
void MainScene::showHeartEndDialog() {}

// Filled by fever time: the fever mark.
void MainScene::showFeaverTime() {}

// Filled by fever time: removes the fever mark.
void MainScene::hideFeaverTime() {}

// Filled by the tutorials: the checks on the 4th and 8th tap.
void MainScene::checkTapTutorials() {}

// Filled by the tutorials: checks 1 and 5 when the screen becomes visible.
void MainScene::checkVisibleTutorials() {}

// Filled by the tutorials: the end of a tutorial overlay.
void MainScene::tutorialCallback() {}
