#pragma once
// The main screen's buttons and incentive flows: the header and footer buttons, the result of an
// incentive shown in the next frame (the return status), the heart-empty flow with its review
// offer, the five-day bonus, the interstitial, share-offer and staff-roll checks, the banner and
// icon ads, and the back key. Owned by its MainScene, which calls it at the steps named below;
// it holds the state of these flows and adds its nodes to the screen.
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

class MainScene;

class MainMenuFlow {
  public:
    explicit MainMenuFlow(MainScene& screen) : screen(screen) {}
    // Removes the ad event listeners.
    virtual ~MainMenuFlow();
    MainMenuFlow(const MainMenuFlow&) = delete;
    MainMenuFlow& operator=(const MainMenuFlow&) = delete;

    // Build steps: the header buttons, the five-day check, the two ad event listeners.
    virtual void initHeaderButtons();
    virtual void checkFiveDayAbsence();
    virtual void registerAdEventListeners();

    // A footer button released; acts only while the tap loop is idle.
    virtual void onClickMenuButton(vl::Ref* sender);
    // The pending return status, in the frame after an incentive granted it.
    virtual void handleReturnStatus(int code);
    // A release on the tap button with the gauge empty.
    virtual void onTapEmptyGauge();
    // The tap that spent the last point: the review offer or the heart-empty dialog.
    virtual void startHeartEmptyFlow();
    virtual void showHeartEndDialog();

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
    MainScene& screen;

  private:
    int returnStatus = 0;
    bool showShareDialog = false;
    int adCount = 0;
    vl::RefPtr<vl::EventListenerCustom> adVisibleListener, adHideListener;
};
