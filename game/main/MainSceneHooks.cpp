// The main screen's hook points: the menus and incentive flows and fever time forward to their
// flow objects; the tutorials' hooks do nothing until the tutorials are built.
#include "game/main/FeverMark.h"
#include "game/main/MainIncentives.h"
#include "game/main/MainScene.h"

MainIncentives& MainScene::incentives() {
    if (!incentives_) incentives_ = std::make_unique<MainIncentives>(*this);
    return *incentives_;
}

FeverMark& MainScene::fever() {
    if (!fever_) fever_ = std::make_unique<FeverMark>(*this);
    return *fever_;
}

vl::Button* MainScene::createButton(
    const std::string& normal, const std::string& pressed, const vl::Vec2& position,
    const std::function<void(vl::Ref*, vl::Widget::TouchEventType)>& handler) {
    return incentives().createButton(normal, pressed, position, handler);
}

void MainScene::initHeaderButtons() {
    incentives().initHeaderButtons();
}

void MainScene::onClickHpRecovery(vl::Ref* sender, vl::Widget::TouchEventType type) {
    incentives().onClickHpRecovery(sender, type);
}

void MainScene::onClickTap2(vl::Ref* sender, vl::Widget::TouchEventType type) {
    incentives().onClickTap2(sender, type);
}

void MainScene::onClickSetting(vl::Ref* sender, vl::Widget::TouchEventType type) {
    incentives().onClickSetting(sender, type);
}

void MainScene::onShareResult(IncentiveResult result) {
    incentives().onShareResult(result);
}

void MainScene::onClickMenuButton(vl::Ref* sender) {
    incentives().onClickMenuButton(sender);
}

void MainScene::handleReturnStatus(int code) {
    incentives().handleReturnStatus(code);
}

void MainScene::onTapEmptyGauge() {
    incentives().onTapEmptyGauge();
}

void MainScene::startHeartEmptyFlow() {
    incentives().startHeartEmptyFlow();
}

void MainScene::checkFiveDayAbsence() {
    incentives().checkFiveDayAbsence();
}

void MainScene::checkInterstitial() {
    incentives().checkInterstitial();
}

void MainScene::checkShareDialog() {
    incentives().checkShareDialog();
}

void MainScene::checkStaffRoll() {
    incentives().checkStaffRoll();
}

void MainScene::showAd() {
    incentives().showAd();
}

void MainScene::showAdBanner() {
    incentives().showAdBanner();
}

void MainScene::hideAd() {
    incentives().hideAd();
}

void MainScene::hideAdBanner() {
    incentives().hideAdBanner();
}

void MainScene::showHeartEndDialog() {
    incentives().showHeartEndDialog();
}

void MainScene::showFeaverTime() {
    fever().showFeaverTime();
}

void MainScene::hideFeaverTime() {
    fever().hideFeaverTime();
}

// Filled by the tutorials: the checks on the 4th and 8th tap.
void MainScene::checkTapTutorials() {}

// Filled by the tutorials: the tutorial shown when a tap empties the gauge.
bool MainScene::checkEmptyGaugeTutorial() {
    return false;
}

// Filled by the tutorials: checks 1 and 5 when the screen becomes visible.
void MainScene::checkVisibleTutorials() {}

// Filled by the tutorials: the end of a tutorial overlay.
void MainScene::tutorialCallback() {}
