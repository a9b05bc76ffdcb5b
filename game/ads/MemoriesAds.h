#pragma once
// The memories screen's ad step: an interstitial each time the story player returns to the screen.
// Owned by its ChapterScene, which calls it on every showing but the first.
class MemoriesAds {
  public:
    MemoriesAds() = default;
    virtual ~MemoriesAds() = default;
    MemoriesAds(const MemoriesAds&) = delete;
    MemoriesAds& operator=(const MemoriesAds&) = delete;

    virtual void showInterstitial();
};
