// Arbitrary bytes as the ad configuration. A document is either taken whole or changes nothing, and
// whatever was read keeps the lists' rules: byte order of names, weights of 0 or more, totals that are
// their sums (saturated), draws that only ever name a listed entry with a weight.
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/services/Random.h"
#include "game/ads/AdManager.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

void checkSlot(const std::vector<AdInfo>& list, int total, const std::string& drawn) {
    long long sum = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        check(list[i].weight >= 0);
        if (i > 0) check(std::string_view(list[i - 1].name) < std::string_view(list[i].name));
        sum += list[i].weight;
    }
    check(total == (sum > INT_MAX ? INT_MAX : sum));
    if (drawn.empty()) return;
    bool listed = false;
    for (const AdInfo& ad : list) listed = listed || (ad.name == drawn && ad.weight > 0);
    check(listed);
}

struct Snapshot {
    bool camouflage, iconWallCamouflage;
    std::vector<AdInfo> banner, icon, wall, interstitial, movie;
    explicit Snapshot(const AdManager& m)
        : camouflage(m.isCamouflage()),
          iconWallCamouflage(m.isIconWallCamouflage()),
          banner(m.getBannerAds()),
          icon(m.getIconAds()),
          wall(m.getWallAds()),
          interstitial(m.getInterstitialAds()),
          movie(m.getMovieAds()) {}
    bool operator==(const Snapshot& o) const {
        return camouflage == o.camouflage && iconWallCamouflage == o.iconWallCamouflage &&
               banner == o.banner && icon == o.icon && wall == o.wall && interstitial == o.interstitial &&
               movie == o.movie;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool muted =
        (vl::setLogSink([](vl::LogLevel, const std::string&, const std::string&) {}), true);
    (void)muted;
    vl::Random::seed(static_cast<uint32_t>(size));
    AdManager& ads = *AdManager::getInstance();
    const Snapshot before(ads);
    if (!ads.parse(std::string(reinterpret_cast<const char*>(data), size))) check(Snapshot(ads) == before);

    checkSlot(ads.getBannerAds(), ads.getBannerTotal(), ads.choiceBannerAd());
    checkSlot(ads.getIconAds(), ads.getIconTotal(), ads.choiceIconAd());
    checkSlot(ads.getWallAds(), ads.getWallTotal(), ads.choiceWallAd());
    checkSlot(ads.getInterstitialAds(), ads.getInterstitialTotal(), ads.choiceInterstitialAd());
    checkSlot(ads.getMovieAds(), ads.getMovieTotal(), ads.choiceAd(ads.getMovieTotal(), ads.getMovieAds()));
    return 0;
}
