#pragma once
// The interstitial network's full-screen spot, registered once at launch. The network's SDK module
// lies outside the game: it installs how a spot is registered, and until it does, registering does
// nothing. The three ids are configuration values of the build.
#include <functional>
#include <string>

class InterstitialSpot {
  public:
    using Registrar = std::function<void(const std::string& publisherId, const std::string& mediaId,
                                         const std::string& spotId)>;

    static void setRegistrar(Registrar registrar);
    static void registerSpotFullScreen(const std::string& publisherId, const std::string& mediaId,
                                       const std::string& spotId);
    // Registers the spot named by "imobile_publisher_id", "imobile_media_id" and "imobile_spot_id".
    static void registerFromSettings();
};
