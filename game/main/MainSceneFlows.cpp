// The main screen's forwards to the flows it owns: the names the screen is known by stay here,
// the work and the state live in the flow.
#include "game/main/FeverTime.h"
#include "game/main/MainMenuFlow.h"
#include "game/main/MainScene.h"
#include "game/main/Tutorial.h"

// Builds the three flow objects of the main screen and passes each call made on the screen to the
// flow that holds the matching state. Every flow receives a reference to this screen, so control
// runs both ways: the screen calls a flow at its steps, and the tutorial flow reads the tap count
// and adds overlays through that reference. The flows are the first members built, before the tap
// count, status and sprites, so a flow's constructor may keep the reference but must not use the
// screen yet. The forwards dereference the flow pointers without a check, so all three must stay
// set.
MainScene::MainScene()
    : menuFlow(std::make_unique<MainMenuFlow>(*this)),
      feverFlow(std::make_unique<FeverTime>(*this)),
      tutorialFlow(std::make_unique<Tutorial>(*this)) {}

// The old flow is destroyed here together with its ad count, return status and share flag; nothing
// is carried over. The new flow must not be null and should be built on this same screen.
void MainScene::setMenuFlow(std::unique_ptr<MainMenuFlow> flow) {
    menuFlow = std::move(flow);
}
// Fever time, the endless flag and the sprite are read from the new flow from here on, so a swap
// during fever time loses the running values.
void MainScene::setFeverFlow(std::unique_ptr<FeverTime> flow) {
    feverFlow = std::move(flow);
}
// An overlay already up survives the swap, because its touch callback goes through the screen and
// reaches whichever flow is current. A new Tutorial starts its show time at 0, so that overlay's
// minimum time begins again.
void MainScene::setTutorialFlow(std::unique_ptr<Tutorial> flow) {
    tutorialFlow = std::move(flow);
}

// ---- Properties held by the flows ----

int MainScene::getAdCount() const {
    return menuFlow->getAdCount();
}
void MainScene::setAdCount(int count) {
    menuFlow->setAdCount(count);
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
float MainScene::getTutorialShowTime() const {
    return tutorialFlow->getTutorialShowTime();
}
// Setting 0 restarts the minimum time of the overlay in front; a value above 1 lets the next ended
// touch close it.
void MainScene::setTutorialShowTime(float seconds) {
    tutorialFlow->setTutorialShowTime(seconds);
}
float MainScene::getFeaverTime() const {
    return feverFlow->getFeaverTime();
}
void MainScene::setFeaverTime(float seconds) {
    feverFlow->setFeaverTime(seconds);
}
bool MainScene::getFeaverEndless() const {
    return feverFlow->getFeaverEndless();
}
void MainScene::setFeaverEndless(bool endless) {
    feverFlow->setFeaverEndless(endless);
}
vl::Sprite* MainScene::getFeaverSprite() const {
    return feverFlow->getFeaverSprite();
}
void MainScene::setFeaverSprite(vl::Sprite* sprite) {
    feverFlow->setFeaverSprite(sprite);
}

// ---- The menus and incentive flows ----

vl::Button* MainScene::createButton(
    const std::string& normal, const std::string& pressed, const vl::Vec2& position,
    const std::function<void(vl::Ref*, vl::Widget::TouchEventType)>& handler) {
    return menuFlow->createButton(normal, pressed, position, handler);
}
void MainScene::onClickHpRecovery(vl::Ref* sender, vl::Widget::TouchEventType type) {
    menuFlow->onClickHpRecovery(sender, type);
}
void MainScene::onClickTap2(vl::Ref* sender, vl::Widget::TouchEventType type) {
    menuFlow->onClickTap2(sender, type);
}
void MainScene::onClickSetting(vl::Ref* sender, vl::Widget::TouchEventType type) {
    menuFlow->onClickSetting(sender, type);
}
void MainScene::onShareResult(IncentiveResult result) {
    menuFlow->onShareResult(result);
}
void MainScene::initHeaderButtons() {
    menuFlow->initHeaderButtons();
}
void MainScene::onClickMenuButton(vl::Ref* sender) {
    menuFlow->onClickMenuButton(sender);
}
void MainScene::handleReturnStatus(int code) {
    menuFlow->handleReturnStatus(code);
}
void MainScene::onTapEmptyGauge() {
    menuFlow->onTapEmptyGauge();
}
void MainScene::startHeartEmptyFlow() {
    menuFlow->startHeartEmptyFlow();
}
void MainScene::checkFiveDayAbsence() {
    menuFlow->checkFiveDayAbsence();
}
void MainScene::checkInterstitial() {
    menuFlow->checkInterstitial();
}
void MainScene::checkShareDialog() {
    menuFlow->checkShareDialog();
}
void MainScene::checkStaffRoll() {
    menuFlow->checkStaffRoll();
}
void MainScene::showAd() {
    menuFlow->showAd();
}
void MainScene::showAdBanner() {
    menuFlow->showAdBanner();
}
void MainScene::hideAd() {
    menuFlow->hideAd();
}
void MainScene::hideAdBanner() {
    menuFlow->hideAdBanner();
}
void MainScene::showHeartEndDialog() {
    menuFlow->showHeartEndDialog();
}
// The event is dropped: the flow decides from the key code alone.
void MainScene::onKeyReleased(vl::KeyCode code, vl::Event* /*event*/) {
    menuFlow->onKeyReleased(code);
}

// ---- Fever time ----

void MainScene::showFeaverTime() {
    feverFlow->showFeaverTime();
}
void MainScene::hideFeaverTime() {
    feverFlow->hideFeaverTime();
}

// ---- Tutorials ----

void MainScene::checkTapTutorials() {
    tutorialFlow->checkTapTutorials();
}
// The flow does not test whether the prologue was read, so the caller has to.
void MainScene::checkVisibleTutorials() {
    tutorialFlow->checkVisibleTutorials();
}
void MainScene::tutorialCallback() {
    tutorialFlow->tutorialCallback();
}
