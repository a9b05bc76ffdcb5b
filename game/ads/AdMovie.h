#pragma once
// Rewarded videos. A request runs from the Play button of the confirmation to one delivered result.
// Networks are drawn by weight from the ad configuration's "movie" list without replacement: a
// network that fails hands the request on to the next one at once, and every network that was
// tried stays out until each one with a positive weight has had its turn, across requests. Four
// networks can serve: AdColony through its plug-in, Unity Ads, AppLovin and Chartboost through the
// Java side's MovieAdHelper, which reports each attempt by a custom event. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "game/ads/AdInfo.h"
#include "game/ads/sdk/AdColonyAgent.h"
#include "game/bonus/IncentiveResult.h"

namespace vl {
class EventListenerCustom;
class Node;
}  // namespace vl

class AdMovie : public AdColonyAdsListener {
  public:
    // Network names of the "movie" list.
    static constexpr const char* kAdColony = "adclony";
    static constexpr const char* kUnity = "unity";
    static constexpr const char* kAppLovin = "applovin";
    static constexpr const char* kChartBoost = "chartboost";
    // The notice a screen shows when a request ends in IncentiveResult::MovieFailed.
    static constexpr const char* kFailedMessage =
        "動画の取得に失敗しました。時間をおいて再度実行してください";

    // Created on first use: the set-up configures AdColony, initialises the three Java-side networks
    // and subscribes to their reports.
    static AdMovie* getInstance();
    // Undoes the set-up and forgets the instance, as at process exit; the next getInstance() sets
    // up afresh (tests, and the reset of every game singleton).
    static void destroyInstance();
    ~AdMovie() override;

    // The plug-in's reports: only the end of an attempt matters.
    void onAdColonyAdAvailabilityChange(bool available, const char* zoneId, const char* reason) override;
    void onAdColonyV4VCReward(bool success, const char* currencyName, int amount) override;
    void onAdColonyAdStarted() override;
    void onAdColonyAdAttemptFinished(bool shown) override;

    // A request is under way: set by its first attempt, cleared by the next confirmation or when no
    // network is left.
    virtual bool getFirst() const { return first; }
    virtual void setFirst(bool value) { first = value; }
    // Where results go; each caller sets its own before it opens the confirmation.
    virtual IncentiveCallback getResultCallback() const { return resultCallback; }
    virtual void setResultCallback(const IncentiveCallback& callback) { resultCallback = callback; }

    // The question for bonus `type` with Cancel and Play on `parent`. Play pauses the music and
    // starts a request; Cancel delivers nothing.
    void showMoviePlayConfirmDialog(vl::Node* parent, int type);
    // Starts the next network of the rotation: false when none is left.
    bool showMovieAd();
    // The next network to try, taken out of the rotation; "" when none is left.
    std::string choiceMovieAd();

    const std::vector<AdInfo>& getWorkingAds() const { return workingAds; }
    int getRemainingTotal() const { return remainingTotal; }
    // The network whose report the request waits for; "" when none is out.
    const std::string& getWaitingNetwork() const { return waitingNetwork; }

  private:
    AdMovie();
    AdMovie(const AdMovie&) = delete;
    AdMovie& operator=(const AdMovie&) = delete;

    void refill();
    void setUpNetworks();
    void subscribe();
    bool startNetwork(const std::string& name);
    void onReport(const std::string& network, bool watched);
    void deliver(IncentiveResult result);

    std::vector<AdInfo> workingAds;
    int remainingTotal = 0;
    bool first = false;
    IncentiveCallback resultCallback;
    std::string waitingNetwork;
    std::vector<vl::RefPtr<vl::EventListenerCustom>> subscriptions;
    // Lets a confirmation outlive the instance without calling into it.
    std::shared_ptr<int> alive = std::make_shared<int>(0);
};
