/*
 * Builds a screen of bonus rows and turns a tap on a row into a grant, either at once or after a
 * reward movie. The records are made first and the table reads them through the data source
 * methods. A tap goes by the cell's tag to Bonus or to showMovieAd. A movie's outcome comes back
 * through onMovieResult, which grants the bonus and leaves a status code that the next update
 * turns into a message. OK on a grant's message ends in closeOnOK, which pops the screen.
 */
#include "game/bonus/BounsScene.h"

#include <stdexcept>
#include <string>

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/ui/Button.h"
#include "game/ads/AdMovie.h"
#include "game/bonus/Bonus.h"
#include "game/bonus/BounusCell.h"
#include "game/bonus/CustomDialog.h"
#include "game/rules/ExpManager.h"
#include "game/screens/ScreenLook.h"
#include "game/shell/Analytics.h"
#include "game/shell/SoundManager.h"
#include "game/shell/UserData.h"

namespace {

constexpr float kButtonVolume = 0.75f;
constexpr float kTableRaise = 20;  // the table's middle, above the window's

// Without a shortAction only the first event is sent, as for the failed-movie report.
void report(const char* action, const char* shortAction = nullptr) {
    Analytics::sendEvent("ボーナス", action, "", 0);
    if (shortAction) Analytics::sendEventAWS("bonus", shortAction);
}

// The chapter's label from the exp table ("第3章"); a chapter the table lacks is named by number.
std::string chapterText(int chapter) {
    try {
        return ExpManager::getInstance()->getChapterText(chapter);
    } catch (const std::out_of_range&) {
        // Chapters count from 0 while labels count from 1, so chapter 2 missing from the table
        // still reads "第3章".
        return "第" + std::to_string(chapter + 1) + "章";
    }
}

}  // namespace

BounsScene* BounsScene::create() {
    return vl::makeInit<BounsScene>();
}

// Destroying the members releases the only strong reference to `alive`, which is how a movie
// callback that is still waiting learns that the screen has gone.
BounsScene::~BounsScene() = default;

bool BounsScene::init() {
    if (!vl::Scene::init()) return false;
    registerBackKey();
    Analytics::sendScreenName(kScreenName);
    const vl::Sprite* frame = ScreenLook::addBackgroundAndFrame(this, 0);

    vl::Button* back = createSceneEndButton();
    back->setPosition(ScreenLook::homeButtonPosition(frame->getBoundingBox()));
    addChild(back, 0, kBackButtonName);

    // Must come before addTable, whose reloadData asks for the row count and the records.
    createCellDatas();
    addTable();
    claimLeftoverTouches();
    // Without this update never runs, and a watched movie's message would never appear.
    scheduleUpdate();
    return true;
}

void BounsScene::registerBackKey() {
    auto* listener = vl::EventListenerKeyboard::create();
    listener->onKeyReleased = [this](vl::KeyCode code, vl::Event* event) { onKeyReleased(code, event); };
    vl::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

vl::Button* BounsScene::createSceneEndButton() {
    vl::Button* button = ScreenLook::createHomeButton([this](vl::Ref*) {
        // The sound depends on the pop's result, so a press that pops nothing stays silent.
        if (vl::Director::getInstance()->popScene(*this))
            SoundManager::getInstance()->playSE(SoundManager::ButtonBackSE, kButtonVolume);
    });
    button->setTouchEnabled(true);
    button->setAnchorPoint(vl::Vec2(0.5f, 0.5f));
    return button;
}

void BounsScene::createCellDatas() {
    const int chapter = UserData::getInstance()->getCurrentChapter();
    // Cells hold plain pointers to these records, so clearing them under a table that is already
    // built requires a reload before its cells are used again.
    cellDatas.clear();
    cellDatas.push_back(std::make_unique<CellData>(Bonus::kHeartRecovery3bun1, "ハートゲージ1/3回復"));
    cellDatas.push_back(std::make_unique<CellData>(Bonus::kHeartTap2, "ハート2倍（30秒）"));
    cellDatas.push_back(std::make_unique<CellData>(Bonus::kHeartGauge2Endless, "ハートゲージ上限2倍(常時)"));
    cellDatas.push_back(std::make_unique<CellData>(Bonus::kHeartTap2Endless, "ハート2倍（常時）"));
    // The chapter is read once, when the records are made, so the title keeps naming that chapter
    // while the screen is up.
    cellDatas.push_back(
        std::make_unique<CellData>(Bonus::kOneStoryRelease, chapterText(chapter) + "のストーリー解放"));
    cellDatas.push_back(std::make_unique<CellData>(Bonus::kAllStoryRelease, "全ストーリー解放"));
}

void BounsScene::addTable() {
    const vl::Size window = vl::Director::getInstance()->getVisibleSize();
    vl::TableView* table = vl::TableView::create(this, vl::Size(window.width, kTableHeight));
    table->setDirection(vl::TableView::Direction::VERTICAL);
    table->setVerticalFillOrder(vl::TableView::VerticalFillOrder::TOP_DOWN);
    table->setDelegate(this);
    // The position is the table's lower edge. With a window 1136 high it is 568 - 288 + 20 = 300,
    // which puts the middle at 588, 20 above the window's 568.
    table->setPosition(0, window.height / 2 - kTableHeight / 2 + kTableRaise);
    addChild(table, 0, kTableName);
    table->reloadData();
}

// Whatever no control takes stops here, so nothing under the screen reacts.
void BounsScene::claimLeftoverTouches() {
    vl::Director::getInstance()->getEventDispatcher()->addTouchSwallower(this);
}

vl::TableView* BounsScene::getTableView() const {
    return getChildByName<vl::TableView>(kTableName);
}

// ---- The table ----

ssize_t BounsScene::numberOfCellsInTableView(vl::TableView*) {
    return static_cast<ssize_t>(cellDatas.size());
}

// Six rows of 96 make 576, exactly kTableHeight; another row or a taller one would make the table
// scroll.
vl::Size BounsScene::cellSizeForTable(vl::TableView*) {
    return vl::Size(vl::Director::getInstance()->getVisibleSize().width, kRowHeight);
}

vl::TableViewCell* BounsScene::tableCellAtIndex(vl::TableView* table, ssize_t idx) {
    if (idx < 0 || idx >= numberOfCellsInTableView(table)) return nullptr;
    CellData* data = cellDatas[static_cast<size_t>(idx)].get();
    // With no cell to reuse the cast gives null and a new cell is built below.
    if (auto* reused = dynamic_cast<BounusCell*>(table->dequeueCell())) {
        reused->updateCellData(data);
        return reused;
    }
    return BounusCell::createWithCellData(data);
}

void BounsScene::tableCellTouched(vl::TableView*, vl::TableViewCell* cell) {
    // The tag is the bonus type, not the row index: the second row has index 1 but id 2.
    const int id = cell->getTag();
    // Asked now, not when the row was drawn: a grant since then may have used the item up.
    if (!BounusCell::isEnable(id)) return;
    switch (id) {
        case Bonus::kHeartRecovery3bun1:
            report("ボーナス画面で体力回復が押された回数", "bonus_display_hp_recovery_click_count");
            showMovieAd(id);
            break;
        case Bonus::kHeartTap2:
            report("ボーナス画面でタップ効果２倍が押された回数", "bonus_display_tap_2bai_click_count");
            showMovieAd(id);
            break;
        default:
            Bonus::successBouns(
                this, id, [this](DialogResult result) { closeOnOK(result); }, true);
            break;
    }
}

// ---- Reward movies ----

void BounsScene::showMovieAd(int id) {
    // The token has to be weak: a shared copy inside the stored callback would keep it from ever
    // expiring, and the callback would then use a destroyed screen through `this`.
    std::weak_ptr<int> token = alive;
    AdMovie* movies = AdMovie::getInstance();
    movies->setResultCallback([this, token, id](IncentiveResult result) {
        if (token.expired()) {
            // The screen has gone, but the movie was watched: the reward still counts, and the
            // main screen shows the state when it reads it.
            if (result == IncentiveResult::MovieCompleted) Bonus::successBouns(nullptr, id, nullptr, false);
            return;
        }
        onMovieResult(id, result);
    });
    movies->showMoviePlayConfirmDialog(this, id);
}

void BounsScene::onMovieResult(int id, IncentiveResult result) {
    // The confirmation paused the music; nothing else brings it back while the app stays in front.
    SoundManager::getInstance()->resumeBGM();
    if (result == IncentiveResult::MovieCompleted) {
        // Id 0 gives status 1 and any other id gives 2, which fits only because 0 and 2 are the
        // ids sent here. A further movie bonus needs its own status and its own branch in update.
        setReturnStatus(id != Bonus::kHeartRecovery3bun1 ? kReturnTap2Granted : kReturnThirdGranted);
        // The effect is applied without a dialog because update shows the message from the status;
        // passing true would show it twice.
        Bonus::successBouns(this, id, nullptr, false);
        return;
    }
    report("動画広告再生失敗ダイアログ表示");
    // With an empty callback OK closes only the dialog, so the player stays on the screen and can
    // tap a row again.
    CustomDialog::getInstance()->showCustomDialog(this, AdMovie::kFailedMessage, DialogButtonType::OK,
                                                  nullptr);
}

void BounsScene::update(float /*dt*/) {
    const int code = getReturnStatus();
    if (code == kReturnNone) return;
    auto close = [this](DialogResult result) { closeOnOK(result); };
    if (code == kReturnThirdGranted) Bonus::showHeartRecovery3bun1(this, close);
    if (code == kReturnTap2Granted) Bonus::showHeartTap2(this, close);
    // Cleared in the same frame the message is shown; otherwise each later frame would add another
    // dialog.
    setReturnStatus(kReturnNone);
}

void BounsScene::closeOnOK(DialogResult result) {
    if (result != DialogResult::OK) return;
    vl::Director::getInstance()->popScene(*this);
}

void BounsScene::onKeyReleased(vl::KeyCode code, vl::Event*) {
    if (code != vl::KeyCode::Back) return;
    // The back key takes away an open dialog first, and only a further press leaves the screen.
    // Removing it skips closeOnOK, so a grant's message dismissed this way keeps the screen open,
    // and the bonus stays because it was applied before the message appeared.
    if (getChildByName(CustomDialog::kDialogName)) {
        removeChildByName(CustomDialog::kDialogName, true);
        return;
    }
    vl::Director::getInstance()->popScene(*this);
}
