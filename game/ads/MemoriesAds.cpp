#include "game/ads/MemoriesAds.h"

// Filled by the interstitial ads.
void MemoriesAds::showInterstitial() {}
