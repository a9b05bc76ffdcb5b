#pragma once
// Full-screen interstitial ads of the nend and i-mobile networks, the network drawn from the ad
// configuration each time. Creating the instance prepares nend's interstitial; the networks' own
// results are listened for and not acted on. Main thread only.
#include <string>

class AdInterstitial {
  public:
    static constexpr const char* kNend = "nend";
    static constexpr const char* kIMobile = "imobile";

    // Created on first use (the splash's ad step), which prepares nend's interstitial.
    static AdInterstitial* getInstance();
    // Forgets the instance as at process exit; the next getInstance() prepares afresh.
    static void destroyInstance();
    // Removes every listener of nend's two result events.
    ~AdInterstitial();
    AdInterstitial(const AdInterstitial&) = delete;
    AdInterstitial& operator=(const AdInterstitial&) = delete;

    std::string choiceInterstitialAd() const;
    // Shows an interstitial of the drawn network; false when the configuration names none. Any
    // other name answers true and shows nothing.
    bool showInterstitialAd();

  private:
    AdInterstitial();
};
