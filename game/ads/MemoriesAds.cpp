/*
 * Passes the screen's request straight on to the shared interstitial singleton.
 */
#include "game/ads/MemoriesAds.h"

#include "game/ads/AdInterstitial.h"

void MemoriesAds::showInterstitial() {
    AdInterstitial::getInstance()->showInterstitialAd();
}
