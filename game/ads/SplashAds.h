#pragma once
// The splash screen's ad step: creates the ad singletons so that their networks start preparing
// while the documents download. Owned by its SplashScene, which calls it once, right after the
// requests went out.
class SplashAds {
  public:
    SplashAds() = default;
    virtual ~SplashAds() = default;
    SplashAds(const SplashAds&) = delete;
    SplashAds& operator=(const SplashAds&) = delete;

    virtual void createAdSingletons();
};
