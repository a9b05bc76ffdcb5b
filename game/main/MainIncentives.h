#pragma once
// The main screen's menus and incentive flows: the header buttons, the footer buttons' actions,
// the reward movies and the result each shows in the screen's next frame, the heart-empty flow with
// its review offer, the five-day absence bonus, the share, interstitial and staff-roll checks and
// the screen's banner and icon ads. Holds no game state of its own: what it learns goes into the
// player state or the screen's properties.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Types.h"
#include "engine/ui/Widget.h"
#include "game/bonus/DialogResult.h"
#include "game/bonus/IncentiveResult.h"

namespace vl {
class Button;
class Ref;
}  // namespace vl
class MainScene;

class MainIncentives {
  public:
    // Names of the header buttons.
    static constexpr const char* kRecoveryButtonName = "tag_main_recovery_button";
    static constexpr const char* kTap2ButtonName = "tag_main_tap2_button";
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
    static constexpr const char* kStaffRollTitle = "スタッフロール";
    static constexpr const char* kStaffRollPath = "/velinora/other/staffloal.html";

    explicit MainIncentives(MainScene& screen);

    using TouchHandler = std::function<void(vl::Ref*, vl::Widget::TouchEventType)>;
    vl::Button* createButton(const std::string& normal, const std::string& pressed, const vl::Vec2& position,
                             const TouchHandler& handler);
    void initHeaderButtons();
    void onClickHpRecovery(vl::Ref* sender, vl::Widget::TouchEventType type);
    void onClickTap2(vl::Ref* sender, vl::Widget::TouchEventType type);
    void onClickSetting(vl::Ref* sender, vl::Widget::TouchEventType type);
    void onClickMenuButton(vl::Ref* sender);

    // The result of a reward movie for bonus `type`; success stores `code` for the next frame.
    IncentiveCallback movieResultHandler(int type, int code);
    void handleReturnStatus(int code);

    void onTapEmptyGauge();
    void showHeartEndDialog();
    void startHeartEmptyFlow();
    void onReviewResult(DialogResult result);
    void onShareResult(IncentiveResult result);

    void checkFiveDayAbsence();
    void checkInterstitial();
    void checkShareDialog();
    void checkStaffRoll();

    void showAd();
    void hideAd();
    void showAdBanner();
    void hideAdBanner();

    static std::string staffRollUrl();

  private:
    bool iconAdsAllowed() const;
    // From story 3 of the second chapter (c = 1 and s > 2), or any later chapter.
    static bool pastStory(int story);
    void setVisible(const char* name, bool visible);
    void showIcon(const char* name, const char* footerButton, float x);
    void offerReview(int now);

    MainScene& screen_;
    // Callbacks stored elsewhere (the reward movie's) may outlive the screen.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
