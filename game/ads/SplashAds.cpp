#include "game/ads/SplashAds.h"

#include "game/ads/AdInterstitial.h"
#include "game/ads/AdMovie.h"
#include "game/ads/AdWall.h"

// Each network starts preparing now, while the documents download.
void SplashAds::createAdSingletons() {
    AdInterstitial::getInstance();
    AdWall::getInstance();
    AdMovie::getInstance();
}
