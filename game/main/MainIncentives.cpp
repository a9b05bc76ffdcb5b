/*
 * Connects the main screen's buttons and checks to rewards, dialogs and ads. A reward runs in two
 * steps: a result callback grants the bonus through Bonus::successBouns and leaves a return status
 * code on the screen, and handleReturnStatus later turns that code into the matching display. The
 * callbacks handed to movies and dialogs can run after this object is gone, so those that use it
 * check alive_ first. The header buttons need the experience bar to exist, and the icon ads need
 * the footer buttons.
 */
#include "game/main/MainIncentives.h"

#include "engine/core/Clock.h"
#include "engine/core/Director.h"
#include "engine/services/Settings.h"
#include "engine/ui/Button.h"
#include "game/ads/AdManager.h"
#include "game/ads/AdMovie.h"
#include "game/bonus/Bonus.h"
#include "game/bonus/CustomDialog.h"
#include "game/main/LaterScreens.h"
#include "game/main/MainScene.h"
#include "game/rules/ExpManager.h"
#include "game/rules/HPManager.h"
#include "game/shell/Analytics.h"
#include "game/shell/AppInfo.h"
#include "game/shell/SoundManager.h"
#include "game/shell/UserData.h"
#include "game/story/ChapterScene.h"

namespace {

constexpr float kMenuSoundVolume = 0.75f;
constexpr const char* kHpEmptyDialogName = "tag_hp_empty_dialog";
constexpr const char* kShareDialogName = "tag_share_dialog";
constexpr const char* kReviewOffer = "ハートが足りなくなったよ(><)\n☆５レビューでハートゲージが回復♪";

UserData* store() {
    return UserData::getInstance();
}

AdManager* ads() {
    return AdManager::getInstance();
}

// Whole seconds as an int, so that it can be subtracted directly from the times in the player
// state.
int now() {
    return static_cast<int>(vl::Clock::now());
}

// Every event of the main screen goes with an empty label and value 0, and most with a short event.
void report(const char* category, const char* action, const char* shortCategory = nullptr,
            const char* shortAction = nullptr) {
    Analytics::sendEvent(category, action, "", 0);
    if (shortCategory) Analytics::sendEventAWS(shortCategory, shortAction);
}

// A touch listener is called for several phases of one touch; acting on the release alone gives
// one report and one dialog per press.
bool released(vl::Widget::TouchEventType type) {
    return type == vl::Widget::TouchEventType::ENDED;
}

}  // namespace

MainIncentives::MainIncentives(MainScene& screen) : screen_(screen) {}

std::string MainIncentives::staffRollUrl() {
    return vl::Settings::getInstance().getString("server_base") + kStaffRollPath;
}

// In chapter 1 the story must be greater than the argument: pastStory(2) is true from story 3,
// pastStory(3) from story 4. From chapter 2 on the story no longer matters, and in chapter 0 the
// answer is false.
bool MainIncentives::pastStory(int story) {
    const int chapter = ExpManager::getInstance()->getCurrentChapter();
    return chapter > 1 || (chapter == 1 && store()->getCurrentStory() > story);
}

// ---- Header and footer buttons ----

vl::Button* MainIncentives::createButton(const std::string& normal, const std::string& pressed,
                                         const vl::Vec2& position, const TouchHandler& handler) {
    vl::Button* button = vl::Button::create(normal, pressed);
    button->setTouchEnabled(true);
    button->setAnchorPoint(vl::Vec2(0.5f, 0.5f));
    button->setPosition(position);
    button->addTouchEventListener(handler);
    return button;
}

// Each button is placed from the boxes of the ones before it.
void MainIncentives::initHeaderButtons() {
    using Type = vl::Widget::TouchEventType;
    // The experience bar must already be on the screen, since the whole row is laid out from its
    // box.
    const vl::Rect box = screen_.getExpBox()->getBoundingBox();
    vl::Button* recovery = createButton(
        "header_btn_recovery_1.png", "header_btn_recovery_2.png", vl::Vec2(box.getMaxX() + 57, box.getMidY()),
        [this](vl::Ref* sender, Type type) { screen_.onClickHpRecovery(sender, type); });
    screen_.addChild(recovery, 0, kRecoveryButtonName);

    const vl::Rect recoveryBox = recovery->getBoundingBox();
    const float recoveryWidth = recovery->getContentSize().width;
    // Positions are centres. With a recovery button 80 wide that ends at x 500, this one is
    // centred at 550; if it is 80 wide too, its left edge is at 510, which leaves a gap of 10.
    vl::Button* tap2 =
        createButton("header_btn_twice_1.png", "header_btn_twice_2.png",
                     vl::Vec2(recoveryBox.getMaxX() + recoveryWidth / 2 + 10, recoveryBox.getMidY()),
                     [this](vl::Ref* sender, Type type) { screen_.onClickTap2(sender, type); });
    screen_.addChild(tap2, 0, kTap2ButtonName);

    const vl::Rect tap2Box = tap2->getBoundingBox();
    // The centre is 60 below the lower edge of the tap x2 button. Its x uses half the width of
    // that button, so the two are in one column when both header buttons are equally wide.
    vl::Button* setting = createButton(
        "btn_setting_1.png", "btn_setting_2.png",
        vl::Vec2(recoveryBox.getMaxX() + tap2->getContentSize().width / 2 + 10, tap2Box.getMinY() - 60),
        [this](vl::Ref* sender, Type type) { screen_.onClickSetting(sender, type); });
    screen_.addChild(setting, 5, kSettingButtonName);
}

void MainIncentives::onClickHpRecovery(vl::Ref* /*sender*/, vl::Widget::TouchEventType type) {
    if (!released(type)) return;
    report("ボーナス", "メイン画面で体力回復が押された回数", "bonus", "main_display_hp_recovery_click_count");
    // AdMovie is shared, so the handler for this bonus is set before the dialog opens; otherwise
    // the result could go to the handler of an earlier offer.
    AdMovie::getInstance()->setResultCallback(
        movieResultHandler(Bonus::kHeartRecovery3bun1, kReturnThirdGranted));
    AdMovie::getInstance()->showMoviePlayConfirmDialog(&screen_, Bonus::kHeartRecovery3bun1);
}

void MainIncentives::onClickTap2(vl::Ref* /*sender*/, vl::Widget::TouchEventType type) {
    if (!released(type)) return;
    report("ボーナス", "メイン画面でタップ効果２倍が押された回数", "bonus",
           "main_display_tap_2bai_click_count");
    AdMovie::getInstance()->setResultCallback(movieResultHandler(Bonus::kHeartTap2, kReturnTap2Granted));
    AdMovie::getInstance()->showMoviePlayConfirmDialog(&screen_, Bonus::kHeartTap2);
}

void MainIncentives::onClickSetting(vl::Ref* /*sender*/, vl::Widget::TouchEventType type) {
    if (released(type)) later::openSettingScreen();
}

void MainIncentives::onClickMenuButton(vl::Ref* sender) {
    // Outside the idle status a footer press is dropped before the sound, so it has no effect at
    // all.
    if (screen_.getStatus() != MainScene::kStatusIdle) return;
    auto* button = dynamic_cast<vl::Node*>(sender);
    if (!button) return;
    SoundManager::getInstance()->playSE(SoundManager::ButtonMainMenuSE, kMenuSoundVolume);
    const std::string& name = button->getName();
    if (name == "fotter_btn_1") {
        if (ChapterScene* memories = ChapterScene::createWithChapter(-1))
            vl::Director::getInstance()->pushScene(memories);
    } else if (name == "fotter_btn_2") {
        later::openBonusScreen();
    } else if (name == "fotter_btn_3") {
        // In camouflage mode the third button leads to the staff roll page in place of the ad
        // wall.
        if (ads()->isCamouflage())
            later::openWebPage(kStaffRollTitle, staffRollUrl());
        else
            later::showWallAd(&screen_);
    }
}

// ---- Reward movies and the return status ----

IncentiveCallback MainIncentives::movieResultHandler(int type, int code) {
    // The weak pointer is copied into the callback and does not keep the token alive. It expires
    // together with this object, so a late result returns before it touches this or screen_.
    std::weak_ptr<int> alive = alive_;
    return [this, alive, type, code](IncentiveResult result) {
        if (alive.expired()) return;
        SoundManager::getInstance()->resumeBGM();
        if (result == IncentiveResult::MovieCompleted) {
            report("ボーナス", "動画広告再生完了", "bonus", "movie_ad_play_end");
            // The bonus is granted here, but its display waits for the stored code: a kHeartTap2
            // movie leaves kReturnTap2Granted, and handleReturnStatus then shows the result and
            // the fever mark.
            Bonus::successBouns(&screen_, type, nullptr, false);
            screen_.setReturnStatus(code);
            return;
        }
        report("ボーナス", "動画広告再生失敗ダイアログ表示");
        CustomDialog::getInstance()->showCustomDialog(&screen_, AdMovie::kFailedMessage, DialogButtonType::OK,
                                                      nullptr);
    };
}

// Only displays what has been granted before; kReturnNone and unknown codes do nothing.
void MainIncentives::handleReturnStatus(int code) {
    switch (code) {
        case kReturnThirdGranted:
            Bonus::showHeartRecovery3bun1(&screen_, nullptr);
            break;
        case kReturnTap2Granted:
            Bonus::showHeartTap2(&screen_, nullptr);
            // The mark depends on the stored grant and not on the code alone, so it stays away if
            // the grant is no longer set.
            if (store()->getReleaseTap2()) screen_.showFeaverTime();
            break;
        case kReturnFullGranted:
            Bonus::showHeartRecoveryAll(&screen_, nullptr);
            break;
        default:
            break;
    }
}

// ---- The empty gauge ----

void MainIncentives::onTapEmptyGauge() {
    if (!ads()->isCamouflage()) screen_.showHeartEndDialog();
}

void MainIncentives::showHeartEndDialog() {
    // This hides the two icons but leaves the banner. The callback brings the icons back after
    // either answer, also when OK has just opened the movie dialog.
    screen_.hideAd();
    std::weak_ptr<int> alive = alive_;
    HPManager::getInstance()->showHpEmptyDialog(&screen_, [this, alive](DialogResult result) {
        if (alive.expired()) return;
        if (result == DialogResult::OK) {
            report("ボーナス", "ハートゲージ無ダイアログで体力回復が押された回数", "bonus",
                   "heart_gauge_none_dialog_button_click_count");
            screen_.removeChildByName(kHpEmptyDialogName);
            AdMovie::getInstance()->setResultCallback(
                movieResultHandler(Bonus::kHeartRecovery3bun1, kReturnThirdGranted));
            AdMovie::getInstance()->showMoviePlayConfirmDialog(&screen_, Bonus::kHeartRecovery3bun1);
        }
        screen_.showAd();
    });
}

void MainIncentives::startHeartEmptyFlow() {
    if (ads()->isCamouflage()) return;
    // The hold and its timers are stopped before the branches below, so no long press goes on
    // under the tutorial or a dialog.
    screen_.setTouchHold(false);
    screen_.stopLongPressTimers();
    const int pre = store()->getStar5ReviewPreTime();
    const int at = now();
    if (screen_.checkEmptyGaugeTutorial()) return;
    // A stored time of -1 means that there is no earlier offer to wait for. With an offer at 1000
    // the pause still holds at 87400, exactly 86400 later, and is over at 87401.
    if (pre != -1 && at - pre <= kReviewOfferPause) return screen_.showHeartEndDialog();
    if (AppInfo::isStar5Review() && !store()->getStar5ReviewEndFlag() && pastStory(2)) return offerReview(at);
    screen_.showHeartEndDialog();
}

void MainIncentives::offerReview(int at) {
    // The time is stored when the offer is shown and not when it is answered, so a cancelled offer
    // starts the pause as well.
    store()->setStar5ReviewPreTime(at);
    std::weak_ptr<int> alive = alive_;
    CustomDialog::getInstance()->showCustomDialog(&screen_, kReviewOffer, DialogButtonType::ReviewCancel,
                                                  [this, alive](DialogResult result) {
                                                      if (!alive.expired()) onReviewResult(result);
                                                  });
}

void MainIncentives::onReviewResult(DialogResult result) {
    // Any other answer leaves the end flag unset, so the offer can come back once the pause has
    // passed. After OK the flag stops further offers, and the reward takes the same two steps as a
    // movie's.
    if (result != DialogResult::OK) return;
    later::review();
    store()->setStar5ReviewEndFlag(true);
    Bonus::successBouns(&screen_, Bonus::kHeartRecovery3bun1, nullptr, false);
    screen_.setReturnStatus(kReturnThirdGranted);
}

// ---- Checks when the screen is built or becomes visible ----

void MainIncentives::checkFiveDayAbsence() {
    const int leave = store()->getAppLeavetime();
    // A leave time of 0 counts as no absence. The limit itself is excluded: 432000 seconds away
    // give nothing, 432001 give the bonus.
    if (leave == 0 || now() - leave <= kAbsenceBonusSeconds) return;
    Bonus::successBouns(&screen_, Bonus::kOneStoryRelease, nullptr, true);
    report("特別ボーナス", "5日間放置後のストーリー解放ダイアログ表示回数", "special_bonus",
           "5day_leave_story_release_dailog_show_count");
}

void MainIncentives::checkInterstitial() {
    // An ad count of 0 passes as well as 4, 8 and so on; the counts between are skipped.
    if (screen_.getAdCount() % 4 == 0 && store()->getReleaseChapterStory(1, 3)) later::showInterstitialAd();
}

void MainIncentives::checkShareDialog() {
    if (!screen_.getShowShareDialog() || ads()->isCamouflage() || !pastStory(3) ||
        ExpManager::getInstance()->isStoryEnd())
        return;
    // The request is used up before the pause is checked, so one that falls within 10800 seconds
    // of the last share is dropped and not kept for later.
    screen_.setShowShareDialog(false);
    const int pre = store()->getPreShareTime();
    if (pre != -1 && now() - pre <= kSharePause) return;
    std::weak_ptr<int> alive = alive_;
    later::showShareDialog(&screen_, [this, alive](IncentiveResult result) {
        if (!alive.expired()) screen_.onShareResult(result);
    });
}

void MainIncentives::onShareResult(IncentiveResult result) {
    const bool twitter = result == IncentiveResult::TwitterShared;
    // Only a completed share starts the pause and earns the full recovery. With any other result
    // just the dialog is removed, and the next request is not delayed.
    if (twitter || result == IncentiveResult::FacebookShared) {
        if (twitter)
            report("ボーナス", "ツイッターシェア完了", "bonus", "twitter_share_end");
        else
            report("ボーナス", "Facebookシェア完了", "bonus", "Facebook_share_end");
        store()->setPreShareTime(now());
        Bonus::successBouns(&screen_, Bonus::kHeartRecoveryAll, nullptr, false);
        screen_.setReturnStatus(kReturnFullGranted);
    }
    screen_.removeChildByName(kShareDialogName);
}

// Once per player; the flag is only set once the staff roll could actually be opened, so a build
// without the web page screen does not use the player's one showing up.
void MainIncentives::checkStaffRoll() {
    if (!ExpManager::getInstance()->isStoryEnd() || store()->getEndingEndFlag()) return;
    if (later::openWebPage(kStaffRollTitle, staffRollUrl())) store()->setEndingEndFlag(true);
}

// ---- Ads ----

bool MainIncentives::iconAdsAllowed() const {
    return !ads()->isCamouflage() && pastStory(2) && !ads()->isIconWallCamouflage();
}

// A name with no node is ignored, so hiding works before an ad has been made.
void MainIncentives::setVisible(const char* name, bool visible) {
    if (vl::Node* node = screen_.getChildByName(name)) node->setVisible(visible);
}

// Each ad node is made once and afterwards only shown and hidden; an icon that exists is shown
// again without asking the conditions again.
void MainIncentives::showAd() {
    const float width = vl::Director::getInstance()->getVisibleSize().width;
    // The name passed to showBannerAd is the one looked up here, which is how a later call finds
    // the banner.
    if (vl::Node* banner = screen_.getChildByName(kBannerName))
        banner->setVisible(true);
    else
        ads()->showBannerAd(&screen_, vl::Vec2(width / 2, 50), kBannerName);

    showIcon(kIcon1Name, "fotter_btn_1", 114);
    showIcon(kIcon2Name, "fotter_btn_3", width - 38 - 7);
}

// An icon sits 114 - 15 above the top of the footer button under it.
void MainIncentives::showIcon(const char* name, const char* footerButton, float x) {
    // The lookup comes first, so the conditions below only decide whether an icon is made. A
    // missing footer button also prevents that, because the height is taken from it: a button top
    // at 120 puts the icon at 219.
    if (vl::Node* icon = screen_.getChildByName(name)) return icon->setVisible(true);
    vl::Node* footer = screen_.getChildByName(footerButton);
    if (!footer || !iconAdsAllowed()) return;
    ads()->showIconAd(&screen_, vl::Vec2(x, footer->getBoundingBox().getMaxY() + 114 - 15), name);
}

void MainIncentives::hideAd() {
    setVisible(kIcon1Name, false);
    setVisible(kIcon2Name, false);
}

// Only changes a banner that exists; making one is left to showAd.
void MainIncentives::showAdBanner() {
    setVisible(kBannerName, true);
}

void MainIncentives::hideAdBanner() {
    setVisible(kBannerName, false);
}
