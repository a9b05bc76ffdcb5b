#include "game/ads/SplashAds.h"

#include "game/ads/AdMovie.h"

// The reward movies prepare their networks now; the web, wall and interstitial ads join them.
void SplashAds::createAdSingletons() {
    AdMovie::getInstance();
}
