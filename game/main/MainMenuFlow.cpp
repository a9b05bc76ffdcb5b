/*
 * Runs what surrounds tapping on the main screen: header and footer buttons, reward movies, the
 * empty-heart flow, timed offers, ads and the back key. Rewards take two steps: a callback grants
 * the bonus and stores a return status, then the next update() shows the result and clears the
 * status. Dialog, movie and share callbacks hold a weak token of this object and do nothing once
 * it is gone. Conditions come from the stored player data, the exp rules and AdManager, and the
 * nodes it makes are found again by name on the screen.
 */
#include "game/main/MainMenuFlow.h"

#include "engine/core/Clock.h"
#include "engine/core/Director.h"
#include "engine/services/Settings.h"
#include "engine/ui/Button.h"
#include "game/ads/AdInterstitial.h"
#include "game/ads/AdManager.h"
#include "game/ads/AdMovie.h"
#include "game/ads/AdWall.h"
#include "game/bonus/Bonus.h"
#include "game/bonus/BounsScene.h"
#include "game/bonus/CustomDialog.h"
#include "game/bonus/ReviewPlease.h"
#include "game/bonus/ShareUtils.h"
#include "game/main/ExpBox.h"
#include "game/main/FeverTime.h"
#include "game/main/MainScreen.h"
#include "game/main/Tutorial.h"
#include "game/rules/ExpManager.h"
#include "game/rules/HPManager.h"
#include "game/settings/SettingScene.h"
#include "game/settings/WebViewScene.h"
#include "game/shell/Analytics.h"
#include "game/shell/AppInfo.h"
#include "game/shell/PlayerAbsence.h"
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

int now() {
    // Whole seconds, the unit of the stored offer times that are compared with it.
    return static_cast<int>(vl::Clock::now());
}

// Every event of the main screen goes with an empty label and value 0, and most with a short event.
void report(const char* category, const char* action, const char* shortCategory = nullptr,
            const char* shortAction = nullptr) {
    Analytics::sendEvent(category, action, "", 0);
    // Only the category is tested, so a short category must come with its short action.
    if (shortCategory) Analytics::sendEventAWS(shortCategory, shortAction);
}

bool released(vl::Widget::TouchEventType type) {
    return type == vl::Widget::TouchEventType::ENDED;
}

}  // namespace

// The two ad listeners capture `this` without the token, so they have to leave the dispatcher
// before the object dies.
MainMenuFlow::~MainMenuFlow() {
    vl::EventDispatcher* events = vl::Director::getInstance()->getEventDispatcher();
    if (adVisibleListener) events->removeEventListener(adVisibleListener);
    if (adHideListener) events->removeEventListener(adHideListener);
}

bool MainMenuFlow::pastStory(int story) {
    const int chapter = ExpManager::getInstance()->getCurrentChapter();
    // With `story` 2, chapter 1 passes from story 3 on, chapter 2 passes at any story and chapter
    // 0 never does.
    return chapter > 1 || (chapter == 1 && store()->getCurrentStory() > story);
}

// ---- Header and footer buttons ----

vl::Button* MainMenuFlow::createButton(const std::string& normal, const std::string& pressed,
                                       const vl::Vec2& position, const TouchHandler& handler) {
    vl::Button* button = vl::Button::create(normal, pressed);
    button->setTouchEnabled(true);
    button->setAnchorPoint(vl::Vec2(0.5f, 0.5f));
    button->setPosition(position);
    button->addTouchEventListener(handler);
    return button;
}

// Each button is placed from the boxes of the ones before it.
void MainMenuFlow::initHeaderButtons() {
    using Type = vl::Widget::TouchEventType;
    // The experience box must already be on the screen, as the whole row is measured from it.
    const vl::Rect box = screen.getExpBox()->getBoundingBox();
    vl::Button* recovery = createButton(
        "header_btn_recovery_1.png", "header_btn_recovery_2.png", vl::Vec2(box.getMaxX() + 57, box.getMidY()),
        [this](vl::Ref* sender, Type type) { onClickHpRecovery(sender, type); });
    screen.addChild(recovery, 0, kRecoveryButtonName);

    const vl::Rect recoveryBox = recovery->getBoundingBox();
    const float recoveryWidth = recovery->getContentSize().width;
    // The centre lies half a button plus 10 past the recovery button's right edge. With that edge
    // at 500 and a width of 100 it is at 560, which leaves a gap of 10 if both buttons are equally
    // wide.
    vl::Button* tap2 =
        createButton("header_btn_twice_1.png", "header_btn_twice_2.png",
                     vl::Vec2(recoveryBox.getMaxX() + recoveryWidth / 2 + 10, recoveryBox.getMidY()),
                     [this](vl::Ref* sender, Type type) { onClickTap2(sender, type); });
    screen.addChild(tap2, 0, kTap2ButtonName);

    const vl::Rect tap2Box = tap2->getBoundingBox();
    // Sits under the tap x2 button: its x is worked out the same way but with that button's own
    // width, and its centre is 60 below that button's lower edge.
    vl::Button* setting = createButton(
        "btn_setting_1.png", "btn_setting_2.png",
        vl::Vec2(recoveryBox.getMaxX() + tap2->getContentSize().width / 2 + 10, tap2Box.getMinY() - 60),
        [this](vl::Ref* sender, Type type) { onClickSetting(sender, type); });
    screen.addChild(setting, 5, kSettingButtonName);
}

void MainMenuFlow::onClickHpRecovery(vl::Ref* /*sender*/, vl::Widget::TouchEventType type) {
    // One press sends several touch events; reacting to the release alone counts it and offers the
    // movie once.
    if (!released(type)) return;
    report("ボーナス", "メイン画面で体力回復が押された回数", "bonus", "main_display_hp_recovery_click_count");
    offerMovie(Bonus::kHeartRecovery3bun1, kReturnThirdGranted);
}

void MainMenuFlow::onClickTap2(vl::Ref* /*sender*/, vl::Widget::TouchEventType type) {
    if (!released(type)) return;
    report("ボーナス", "メイン画面でタップ効果２倍が押された回数", "bonus",
           "main_display_tap_2bai_click_count");
    offerMovie(Bonus::kHeartTap2, kReturnTap2Granted);
}

void MainMenuFlow::onClickSetting(vl::Ref* /*sender*/, vl::Widget::TouchEventType type) {
    if (released(type)) openSettingScreen();
}

void MainMenuFlow::onClickMenuButton(vl::Ref* sender) {
    // Footer buttons work only while the screen is idle, so no other scene is pushed in the middle
    // of something else.
    if (screen.getStatus() != MainScreen::kStatusIdle) return;
    auto* button = dynamic_cast<vl::Node*>(sender);
    if (!button) return;
    SoundManager::getInstance()->playSE(SoundManager::ButtonMainMenuSE, kMenuSoundVolume);
    // The footer buttons share this handler and are told apart by node name, so renaming one on
    // the screen silently disconnects it here.
    const std::string& name = button->getName();
    if (name == "fotter_btn_1") {
        if (ChapterScene* memories = ChapterScene::createWithChapter(-1))
            vl::Director::getInstance()->pushScene(memories);
    } else if (name == "fotter_btn_2") {
        openBonusScreen();
    } else if (name == "fotter_btn_3") {
        // Under camouflage the third button opens the staff roll page in place of the ad wall.
        if (ads()->isCamouflage())
            openWebPage(WebViewScene::kStaffRollTitle, WebViewScene::staffRollUrl());
        else
            showWallAd();
    }
}

// ---- Reward movies and the return status ----

// The movie's result goes to this screen, which grants `type` and stores `code` on success.
void MainMenuFlow::offerMovie(int type, int code) {
    // The callback is set before the dialog opens, so a result cannot come in ahead of its
    // receiver.
    AdMovie::getInstance()->setResultCallback(movieResultHandler(type, code));
    AdMovie::getInstance()->showMoviePlayConfirmDialog(&screen, type);
}

IncentiveCallback MainMenuFlow::movieResultHandler(int type, int code) {
    // The movie singleton may keep the callback longer than this object lives; the weak token
    // expires with the object and does not prolong its life.
    std::weak_ptr<int> token = alive;
    return [this, token, type, code](IncentiveResult result) {
        // This must stay the first step, because everything that uses `this` or the screen after
        // it needs the object alive.
        if (token.expired()) return;
        SoundManager::getInstance()->resumeBGM();
        if (result == IncentiveResult::MovieCompleted) {
            report("ボーナス", "動画広告再生完了", "bonus", "movie_ad_play_end");
            Bonus::successBouns(&screen, type, nullptr, false);
            // Only a code is left here: the result is shown from update(), in the screen's own
            // frame and not inside the ad callback.
            setReturnStatus(code);
            return;
        }
        // Every result other than MovieCompleted ends here, with no bonus and no return status.
        report("ボーナス", "動画広告再生失敗ダイアログ表示");
        CustomDialog::getInstance()->showCustomDialog(&screen, AdMovie::kFailedMessage, DialogButtonType::OK,
                                                      nullptr);
    };
}

void MainMenuFlow::update() {
    // There is a single slot, so if two results arrive before a frame, the later code is the one
    // shown.
    if (returnStatus == kReturnNone) return;
    // A finger still down from before the movie must not go on as a hold or long press under the
    // result.
    screen.setTouchHold(false);
    screen.stopLongPressTimers();
    handleReturnStatus(returnStatus);
    // Cleared after the handler, so a status set from inside handleReturnStatus would be lost.
    returnStatus = kReturnNone;
}

void MainMenuFlow::handleReturnStatus(int code) {
    switch (code) {
        case kReturnThirdGranted:
            Bonus::showHeartRecovery3bun1(&screen, nullptr);
            break;
        case kReturnTap2Granted:
            Bonus::showHeartTap2(&screen, nullptr);
            // The mark goes up only if the grant is really stored. Its countdown runs from the
            // grant time, not from this frame: granted at 1000 and shown at 1002, it starts at
            // 1000 + 37 - 1002 = 35 seconds.
            if (store()->getReleaseTap2()) screen.fever().showFeaverTime();
            break;
        case kReturnFullGranted:
            Bonus::showHeartRecoveryAll(&screen, nullptr);
            break;
        default:
            break;
    }
}

// ---- The empty gauge ----

void MainMenuFlow::onTapEmptyGauge() {
    if (!ads()->isCamouflage()) showHeartEndDialog();
}

void MainMenuFlow::showHeartEndDialog() {
    // Hides the two icons only; the banner stays up behind the dialog.
    hideAd();
    std::weak_ptr<int> token = alive;
    HPManager::getInstance()->showHpEmptyDialog(&screen, [this, token](DialogResult result) {
        if (token.expired()) return;
        if (result == DialogResult::OK) {
            report("ボーナス", "ハートゲージ無ダイアログで体力回復が押された回数", "bonus",
                   "heart_gauge_none_dialog_button_click_count");
            // The dialog is taken down first, so the movie's confirm dialog does not open on top
            // of it.
            screen.removeChildByName(kHpEmptyDialogName);
            offerMovie(Bonus::kHeartRecovery3bun1, kReturnThirdGranted);
        }
        // Runs for every answer, OK included, to undo the hideAd above.
        showAd();
    });
}

void MainMenuFlow::startHeartEmptyFlow() {
    if (ads()->isCamouflage()) return;
    // The tap that emptied the gauge may still be held, so holding ends before any dialog opens.
    screen.setTouchHold(false);
    screen.stopLongPressTimers();
    const int pre = store()->getStar5ReviewPreTime();
    const int at = now();
    // The tutorial comes first: when it takes over, neither dialog is shown and no review time is
    // stored.
    if (screen.tutorials().checkHeartEmptyTutorial()) return;
    // -1 means no offer was made yet and skips the pause. Otherwise an age of exactly
    // kReviewOfferPause still counts as inside it, and the plain heart dialog is shown.
    if (pre != -1 && at - pre <= kReviewOfferPause) return showHeartEndDialog();
    // The offer needs the app's switch, a player who has not accepted before and progress past
    // story 2 of chapter 1; if one is missing, the flow falls through to the heart dialog.
    if (AppInfo::isStar5Review() && !store()->getStar5ReviewEndFlag() && pastStory(2)) return offerReview(at);
    showHeartEndDialog();
}

void MainMenuFlow::offerReview(int at) {
    // Stored when the offer is shown, not when it is answered, so a cancelled offer also starts
    // the pause.
    store()->setStar5ReviewPreTime(at);
    std::weak_ptr<int> token = alive;
    CustomDialog::getInstance()->showCustomDialog(&screen, kReviewOffer, DialogButtonType::ReviewCancel,
                                                  [this, token](DialogResult result) {
                                                      if (!token.expired()) onReviewResult(result);
                                                  });
}

void MainMenuFlow::onReviewResult(DialogResult result) {
    if (result != DialogResult::OK) return;
    review();
    // startHeartEmptyFlow makes no further offer while this flag is set. Cancel returns before
    // this line, so the offer can come back after the pause.
    store()->setStar5ReviewEndFlag(true);
    Bonus::successBouns(&screen, Bonus::kHeartRecovery3bun1, nullptr, false);
    setReturnStatus(kReturnThirdGranted);
}

// ---- Checks when the screen is built or becomes visible ----

void MainMenuFlow::checkFiveDayAbsence() {
    // Read before the next line reports the player as present now; the other way round the absence
    // could come out as zero.
    const int leave = PlayerAbsence::lastPlayed();
    PlayerAbsence::mainScreenReached(now());
    // At the story's end there is nothing left to release, and the release of everything would
    // use up the staff roll the player is still owed.
    if (leave == 0 || now() - leave <= kAbsenceBonusSeconds || ExpManager::getInstance()->isStoryEnd())
        return;
    // No return status follows, unlike the other grants here, so update() shows nothing for this
    // one.
    Bonus::successBouns(&screen, Bonus::kOneStoryRelease, nullptr, true);
    report("特別ボーナス", "5日間放置後のストーリー解放ダイアログ表示回数", "special_bonus",
           "5day_leave_story_release_dailog_show_count");
}

void MainMenuFlow::checkInterstitial() {
    // Passes at counts 0, 4, 8 and so on, and only once story 3 of chapter 1 is released.
    if (getAdCount() % 4 == 0 && store()->getReleaseChapterStory(1, 3)) showInterstitialAd();
}

void MainMenuFlow::checkShareDialog() {
    // While one of these conditions stops the offer the request flag stays set, so a later check
    // can still use it.
    if (!getShowShareDialog() || ads()->isCamouflage() || !pastStory(3) ||
        ExpManager::getInstance()->isStoryEnd())
        return;
    // Cleared before the pause is tested: a request that falls inside the pause is used up, not
    // put off.
    setShowShareDialog(false);
    const int pre = store()->getPreShareTime();
    if (pre != -1 && now() - pre <= kSharePause) return;
    std::weak_ptr<int> token = alive;
    openShareDialog([this, token](IncentiveResult result) {
        if (!token.expired()) onShareResult(result);
    });
}

void MainMenuFlow::onShareResult(IncentiveResult result) {
    const bool twitter = result == IncentiveResult::TwitterShared;
    if (twitter || result == IncentiveResult::FacebookShared) {
        if (twitter)
            report("ボーナス", "ツイッターシェア完了", "bonus", "twitter_share_end");
        else
            report("ボーナス", "Facebookシェア完了", "bonus", "Facebook_share_end");
        // Written only after a completed share, so a cancelled one does not start the pause.
        store()->setPreShareTime(now());
        Bonus::successBouns(&screen, Bonus::kHeartRecoveryAll, nullptr, false);
        setReturnStatus(kReturnFullGranted);
    }
    // The dialog goes whatever the result was; results other than the two shares do nothing else.
    screen.removeChildByName(kShareDialogName);
}

// Once per player; the flag is only set once the staff roll could actually be opened, so a build
// without the web page screen does not use the player's one showing up.
void MainMenuFlow::checkStaffRoll() {
    if (!ExpManager::getInstance()->isStoryEnd() || store()->getEndingEndFlag()) return;
    if (openWebPage(WebViewScene::kStaffRollTitle, WebViewScene::staffRollUrl()))
        store()->setEndingEndFlag(true);
}

// ---- Ads ----

bool MainMenuFlow::iconAdsAllowed() const {
    return !ads()->isCamouflage() && pastStory(2) && !ads()->isIconWallCamouflage();
}

void MainMenuFlow::setVisible(const char* name, bool visible) {
    // A name with no node is skipped, so hiding is allowed before showAd has made anything.
    if (vl::Node* node = screen.getChildByName(name)) node->setVisible(visible);
}

// Each ad node is made once and afterwards only shown and hidden; an icon that exists is shown
// again without asking the conditions again.
void MainMenuFlow::showAd() {
    const float width = vl::Director::getInstance()->getVisibleSize().width;
    if (vl::Node* banner = screen.getChildByName(kBannerName))
        banner->setVisible(true);
    else
        ads()->showBannerAd(&screen, vl::Vec2(width / 2, 50), kBannerName);

    vl::Node* tap = screen.getTapSprite();
    // The icons are placed from the tap button, so without it only the banner is shown.
    if (!tap) return;
    const vl::Rect tapBox = tap->getBoundingBox();
    // Each icon is centred between a window edge and the tap button. In a window 640 wide with the
    // button from 220 to 420, they land at x 110 and (420 + 640) / 2 = 530.
    showIcon(kIcon1Name, "fotter_btn_1", tapBox.getMinX() / 2);
    showIcon(kIcon2Name, "fotter_btn_3", (tapBox.getMaxX() + width) / 2);
}

// An icon sits in the middle of the strip beside the tap button, 114 - 15 above the top of the
// footer button under it: never over the tap button, never past the window's edge.
void MainMenuFlow::showIcon(const char* name, const char* footerButton, float x) {
    if (vl::Node* icon = screen.getChildByName(name)) return icon->setVisible(true);
    vl::Node* footer = screen.getChildByName(footerButton);
    // A refusal creates no node, so the next showAd asks again and the icon can appear once the
    // story has moved on.
    if (!footer || !iconAdsAllowed()) return;
    ads()->showIconAd(&screen, vl::Vec2(x, footer->getBoundingBox().getMaxY() + 114 - 15), name);
}

void MainMenuFlow::hideAd() {
    setVisible(kIcon1Name, false);
    setVisible(kIcon2Name, false);
}

void MainMenuFlow::showAdBanner() {
    setVisible(kBannerName, true);
}

void MainMenuFlow::hideAdBanner() {
    setVisible(kBannerName, false);
}

// The story player posts these while it covers the screen.
void MainMenuFlow::registerAdEventListeners() {
    // To be called once: a second call would overwrite the stored listeners, and the destructor
    // could then remove only the newer pair.
    vl::EventDispatcher* events = vl::Director::getInstance()->getEventDispatcher();
    adVisibleListener =
        events->addCustomEventListener("event_key_ad_visible", [this](vl::EventCustom*) { showAdBanner(); });
    adHideListener =
        events->addCustomEventListener("event_key_ad_hide", [this](vl::EventCustom*) { hideAdBanner(); });
}

// ---- The back key ----

void MainMenuFlow::onKeyReleased(vl::KeyCode code) {
    if (code != vl::KeyCode::Back) return;
    // Handled apart from the dialogs below because showHeartEndDialog hid the icons, which have to
    // come back when the key closes it.
    if (screen.getChildByName(kHpEmptyDialogName)) {
        screen.removeChildByName(kHpEmptyDialogName);
        showAd();
        return;
    }
    // One key release closes one dialog, the first found in this order, and never also ends the
    // game.
    for (const char* dialog : {kShareDialogName, "tag_wall_ad", CustomDialog::kDialogName}) {
        if (screen.getChildByName(dialog)) {
            screen.removeChildByName(dialog);
            return;
        }
    }
    // Reached with none of these dialogs open; outside the idle status the key does nothing.
    if (screen.getStatus() == MainScreen::kStatusIdle) vl::Director::getInstance()->end();
}

// ---- Screens of other subsystems ----

bool MainMenuFlow::openBonusScreen() {
    BounsScene* bonus = BounsScene::create();
    if (!bonus) return false;
    vl::Director::getInstance()->pushScene(bonus);
    return true;
}

bool MainMenuFlow::openSettingScreen() {
    SettingScene* settings = SettingScene::create();
    if (!settings) return false;
    vl::Director::getInstance()->pushScene(settings);
    return true;
}

bool MainMenuFlow::openWebPage(const std::string& title, const std::string& url) {
    WebViewScene* page = WebViewScene::createWithUrl(title, url);
    // checkStaffRoll relies on this false: the staff roll then stays unmarked and is tried again
    // at the next check.
    if (!page) return false;
    vl::Director::getInstance()->pushScene(page);
    return true;
}

bool MainMenuFlow::showWallAd() {
    return AdWall::getInstance()->showWallAd(&screen);
}

bool MainMenuFlow::showInterstitialAd() {
    return AdInterstitial::getInstance()->showInterstitialAd();
}

bool MainMenuFlow::openShareDialog(const IncentiveCallback& callback) {
    ShareUtils::showShareDialog(&screen, callback);
    // Reports that the dialog was requested; what the player did with it comes through `callback`.
    return true;
}

bool MainMenuFlow::review() {
    ReviewPlease::review();
    return true;
}
