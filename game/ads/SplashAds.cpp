#include "game/ads/SplashAds.h"

#include "game/ads/AdInterstitial.h"
#include "game/ads/AdMovie.h"
#include "game/ads/AdWall.h"

// The reward movies and the interstitial prepare their networks now.
void SplashAds::createAdSingletons() {
    AdMovie::getInstance();
    AdInterstitial::getInstance();
    AdWall::getInstance();
}
