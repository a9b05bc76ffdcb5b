#pragma once
// The interstitial networks' SDK modules, as the game calls them. Each network's module is installed
// by the platform; until one is installed its calls do nothing, like a missing module.
#include <memory>
#include <string>
#include <vector>

// One network's full-screen ad. Main thread only.
class InterstitialModule {
  public:
    virtual ~InterstitialModule() = default;
    // Prepares the ad of `spotId`; `keys` are the other ids the network wants for it.
    virtual void registerSpot(const std::string& spotId, const std::vector<std::string>& keys) = 0;
    // Shows the ad of a registered spot over the game; an unregistered spot shows nothing.
    virtual void show(const std::string& spotId) = 0;
};

// nend. Its module reports through custom events, with the network's own data.
class NendInterstitialModule {
  public:
    static constexpr const char* kLoadResultEvent = "NEND_INTERSTITIAL_DELEGATE_LOAD_RESULT_NOTIFICATION";
    static constexpr const char* kShowResultEvent = "NEND_INTERSTITIAL_DELEGATE_SHOW_RESULT_NOTIFICATION";

    static void setModule(std::unique_ptr<InterstitialModule> module);

    // One interstitial per app: a later call replaces the spot that show uses.
    static void createNADInterstitial(const std::string& apiKey, const std::string& spotId);
    // The screen orientations the ad may take (the SDK's codes); kept for the module.
    static void setSupportedOrientations(const std::vector<int>& orientations);
    static const std::vector<int>& getSupportedOrientations();
    static void showNADInterstitialView();
};

// i-mobile's full-screen ads, by spot.
class IMobileModule {
  public:
    static void setModule(std::unique_ptr<InterstitialModule> module);

    static void registerSpotFullScreen(const std::string& publisherId, const std::string& mediaId,
                                       const std::string& spotId);
    static void showAdForSpotId(const std::string& spotId);
};
