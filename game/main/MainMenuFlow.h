#pragma once
// The main screen's buttons and incentive flows: the header and footer buttons, the reward movies
// and the result of an incentive shown in the next frame (the return status), the heart-empty flow
// with its review offer, the five-day bonus, the interstitial, share-offer and staff-roll checks,
// the banner and icon ads, and the back key. Owned by its main screen, which calls it at the steps
// named below; it holds the state of these flows and adds its nodes to the screen.
// What it opens that other subsystems provide (the bonus screen, the settings and web page
// screens, the ad wall and interstitial, the share dialog, the store review) goes through the
// virtual steps at the end, each answering whether it opened.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Types.h"
#include "engine/ui/Widget.h"
#include "game/bonus/DialogResult.h"
#include "game/bonus/IncentiveResult.h"
#include "game/main/MainScreen.h"

namespace vl {
class Button;
}

class MainMenuFlow {
  public:
    // Names of the header buttons.
    static constexpr const char* kRecoveryButtonName = "tag_main_recovery_button";
    static constexpr const char* kTap2ButtonName = MainScreen::kTap2ButtonName;
    static constexpr const char* kSettingButtonName = "tag_main_setting_button";
    // Ad nodes of the screen.
    static constexpr const char* kBannerName = "banner_ad_main";
    static constexpr const char* kIcon1Name = "icon_ad_main1";
    static constexpr const char* kIcon2Name = "icon_ad_main2";
    // Return status codes.
    static constexpr int kReturnNone = 0;
    static constexpr int kReturnThirdGranted = 1;
    static constexpr int kReturnTap2Granted = 2;
    static constexpr int kReturnFullGranted = 3;
    // Absence and offer rules, in seconds.
    static constexpr int kAbsenceBonusSeconds = 432000;  // more than five days away
    static constexpr int kReviewOfferPause = 86400;
    static constexpr int kSharePause = 10800;

    explicit MainMenuFlow(MainScreen& screen) : screen(screen) {}
    // Removes the ad event listeners.
    virtual ~MainMenuFlow();
    MainMenuFlow(const MainMenuFlow&) = delete;
    MainMenuFlow& operator=(const MainMenuFlow&) = delete;

    using TouchHandler = std::function<void(vl::Ref*, vl::Widget::TouchEventType)>;
    vl::Button* createButton(const std::string& normal, const std::string& pressed, const vl::Vec2& position,
                             const TouchHandler& handler);

    // Build steps: the header buttons, the five-day check, the two ad event listeners.
    virtual void initHeaderButtons();
    virtual void checkFiveDayAbsence();
    virtual void registerAdEventListeners();

    // The header buttons, released in any state of the tap loop.
    virtual void onClickHpRecovery(vl::Ref* sender, vl::Widget::TouchEventType type);
    virtual void onClickTap2(vl::Ref* sender, vl::Widget::TouchEventType type);
    virtual void onClickSetting(vl::Ref* sender, vl::Widget::TouchEventType type);
    // A footer button released; acts only while the tap loop is idle.
    virtual void onClickMenuButton(vl::Ref* sender);

    // The result of a reward movie for bonus `type`; success stores `code` for the next frame.
    IncentiveCallback movieResultHandler(int type, int code);
    // The screen's per-frame step: a pending return status is shown in the frame after an incentive
    // granted it (handleReturnStatus), and the long press it interrupted ends.
    virtual void update();
    virtual void handleReturnStatus(int code);
    // A release on the tap button with the gauge empty.
    virtual void onTapEmptyGauge();
    // The tap that spent the last point: the review offer or the heart-empty dialog.
    virtual void startHeartEmptyFlow();
    virtual void showHeartEndDialog();
    virtual void onReviewResult(DialogResult result);
    virtual void onShareResult(IncentiveResult result);

    // Becomes-visible checks, after the appearance was counted.
    virtual void checkInterstitial();
    virtual void checkShareDialog();
    virtual void checkStaffRoll();

    // The banner and icon ads of the screen.
    virtual void showAd();
    virtual void showAdBanner();
    virtual void hideAd();
    virtual void hideAdBanner();

    // Closes the open dialog first; with none open and the tap loop idle it ends the run.
    virtual void onKeyReleased(vl::KeyCode code);

    int getReturnStatus() const { return returnStatus; }
    void setReturnStatus(int code) { returnStatus = code; }
    bool getShowShareDialog() const { return showShareDialog; }
    void setShowShareDialog(bool show) { showShareDialog = show; }
    int getAdCount() const { return adCount; }
    void setAdCount(int count) { adCount = count; }

  protected:
    // Screens and dialogs of other subsystems; each answers whether it opened.
    virtual bool openBonusScreen();
    virtual bool openSettingScreen();
    virtual bool openWebPage(const std::string& title, const std::string& url);
    virtual bool showWallAd();
    virtual bool showInterstitialAd();
    virtual bool openShareDialog(const IncentiveCallback& callback);
    virtual bool review();

    MainScreen& screen;

  private:
    // From the story after `story` of the second chapter on, or any later chapter.
    static bool pastStory(int story);
    bool iconAdsAllowed() const;
    void setVisible(const char* name, bool visible);
    void showIcon(const char* name, const char* footerButton, float x);
    void offerReview(int now);
    void offerMovie(int type, int code);

    int returnStatus = 0;
    bool showShareDialog = false;
    int adCount = 0;
    vl::RefPtr<vl::EventListenerCustom> adVisibleListener, adHideListener;
    // Callbacks stored elsewhere (the reward movie's) may outlive the screen.
    std::shared_ptr<int> alive = std::make_shared<int>(0);
};
