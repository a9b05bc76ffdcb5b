#include "game/ads/SplashAds.h"

#include "game/ads/AdMovie.h"

// The reward movies' networks are set up here; the web, wall and interstitial ads add theirs.
void SplashAds::createAdSingletons() {
    AdMovie::getInstance();
}
