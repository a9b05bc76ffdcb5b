#pragma once
// The remote ad configuration: which networks serve each ad slot and with what weight, and the two
// switches that hide groups of ad and incentive features. Fetched once per start; empty until then.
// Main thread only.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Types.h"
#include "game/ads/AdInfo.h"

namespace vl {
class Node;
}

class AdManager {
  public:
    // The configuration's address under the server base.
    static constexpr const char* kAdInfoPath = "/velinora/and/adinfo.json";
    // An icon slot's web view: small enough that one fits on each side of the main screen's tap
    // button with a margin (the icon pages are laid out for it).
    static constexpr vl::Size kIconSize = vl::Size(180, 90);

    using LoadCallback = std::function<void(const AdManager*)>;

    static AdManager* getInstance();
    // The server base (the "server_base" setting) followed by kAdInfoPath.
    static std::string adInfoUrl();

    // Starts the fetch and returns. The callback gets this manager once the server has answered
    // (whatever the status; a body that is no configuration leaves the configuration as it was), or
    // nullptr when the transfer failed.
    void loadAdInfo(const std::string& url, const LoadCallback& callback);

    // Reads a document. A document that is not JSON, lacks one of the seven members or has a member
    // of another type changes nothing, logs one line and answers false.
    bool parse(const std::string& text);
    // Back to the state before any document (tests).
    void clear();

    bool isCamouflage() const { return camouflage; }
    bool isIconWallCamouflage() const { return iconWallCamouflage; }

    // A fresh weighted draw: the name of the entry whose share of [0, total) holds a uniform number,
    // or "" when nothing can be drawn (an empty list, weights summing to 0).
    std::string choiceAd(int total, const std::vector<AdInfo>& list) const;
    std::string choiceBannerAd() const { return choiceAd(bannerTotal, bannerAds); }
    std::string choiceIconAd() const { return choiceAd(iconTotal, iconAds); }
    std::string choiceWallAd() const { return choiceAd(wallTotal, wallAds); }
    std::string choiceInterstitialAd() const { return choiceAd(interstitialTotal, interstitialAds); }

    // The banner slot: the hike page when the draw gives "hike", the banner page otherwise (also with
    // no configuration), in a 640 x 100 ad web view centred at `position`, added to `layer` at
    // z-order 0 under `name`.
    void showBannerAd(vl::Node* layer, const vl::Vec2& position, const std::string& name);
    // The icon slot: only when the draw gives "webview"; the "icon_ad_main2" page for that name, the
    // first icon page for any other; kIconSize, not scrollable, centred at `position`, z-order 0.
    void showIconAd(vl::Node* layer, const vl::Vec2& position, const std::string& name);

    // Lists in ascending byte order of the network names; each total is the sum of its weights.
    const std::vector<AdInfo>& getBannerAds() const { return bannerAds; }
    int getBannerTotal() const { return bannerTotal; }
    const std::vector<AdInfo>& getIconAds() const { return iconAds; }
    int getIconTotal() const { return iconTotal; }
    const std::vector<AdInfo>& getWallAds() const { return wallAds; }
    int getWallTotal() const { return wallTotal; }
    const std::vector<AdInfo>& getInterstitialAds() const { return interstitialAds; }
    int getInterstitialTotal() const { return interstitialTotal; }
    const std::vector<AdInfo>& getMovieAds() const { return movieAds; }
    int getMovieTotal() const { return movieTotal; }

  private:
    AdManager() = default;
    AdManager(const AdManager&) = delete;
    // parse() reads into a fresh configuration and takes it over only when the whole document is good.
    AdManager& operator=(const AdManager&) = default;
    friend struct AdDocumentReader;

    bool camouflage = false;
    bool iconWallCamouflage = false;
    std::vector<AdInfo> bannerAds;
    int bannerTotal = 0;
    std::vector<AdInfo> iconAds;
    int iconTotal = 0;
    std::vector<AdInfo> wallAds;
    int wallTotal = 0;
    std::vector<AdInfo> interstitialAds;
    int interstitialTotal = 0;
    std::vector<AdInfo> movieAds;
    int movieTotal = 0;
};
