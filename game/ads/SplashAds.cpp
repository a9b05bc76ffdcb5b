#include "game/ads/SplashAds.h"

// Filled by the reward movies and the web, wall and interstitial ads.
void SplashAds::createAdSingletons() {}
