#pragma once
// Full-screen interstitial ads of the ad networks, asked for now and then when a screen becomes
// visible. The ad configuration's "interstitial" list picks the network of each request: nend
// (prepared when the singleton is made) or i-mobile (its spot is registered at launch). Neither
// network's result is acted on. Main thread only.
#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace vl {
class EventListenerCustom;
}

class AdInterstitial {
  public:
    // Network names of the "interstitial" list.
    static constexpr const char* kNend = "nend";
    static constexpr const char* kIMobile = "imobile";
    // Configuration values of the build: nend's 40-hex-digit API key and 6-digit spot id, and
    // i-mobile's 6-digit full-screen spot id (the one the launch registers).
    static constexpr const char* kNendApiKeySetting = "nend_api_key";
    static constexpr const char* kNendSpotIdSetting = "nend_spot_id";
    static constexpr const char* kIMobileSpotIdSetting = "imobile_spot_id";

    // Created on first use: prepares the nend interstitial.
    static AdInterstitial* getInstance();
    // Removes its listeners and forgets the instance, as at process exit (the reset of every game
    // singleton); the next getInstance() prepares again.
    static void destroyInstance();
    ~AdInterstitial();

    // A fresh draw from the ad configuration; "" when no network serves interstitials.
    std::string choiceInterstitialAd() const;
    // Shows an interstitial of the drawn network: false when none was drawn, true otherwise (also
    // for a name that is neither network, which shows nothing).
    bool showInterstitialAd();

  private:
    AdInterstitial();
    AdInterstitial(const AdInterstitial&) = delete;
    AdInterstitial& operator=(const AdInterstitial&) = delete;

    void listenTo(const char* event);
    void showNend();

    bool listensToShowResults = false;
    std::vector<vl::RefPtr<vl::EventListenerCustom>> listeners;
};
