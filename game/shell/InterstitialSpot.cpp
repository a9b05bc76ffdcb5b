/*
 * Forwards a full-screen spot registration to one process-wide callable. registerFromSettings
 * reads the three ids and passes them through registerSpotFullScreen, so setRegistrar has to run
 * first: a registration made earlier is dropped, not kept for later.
 */
#include "game/shell/InterstitialSpot.h"

#include "engine/services/Settings.h"

namespace {
InterstitialSpot::Registrar& registrar() {
    static InterstitialSpot::Registrar installed;
    return installed;
}
}  // namespace

// Replaces the earlier callable; an empty one turns registering off again.
void InterstitialSpot::setRegistrar(Registrar value) {
    registrar() = std::move(value);
}

void InterstitialSpot::registerSpotFullScreen(const std::string& publisherId, const std::string& mediaId,
                                              const std::string& spotId) {
    if (registrar()) registrar()(publisherId, mediaId, spotId);
}

void InterstitialSpot::registerFromSettings() {
    const vl::Settings& settings = vl::Settings::getInstance();
    registerSpotFullScreen(settings.getString("imobile_publisher_id"), settings.getString("imobile_media_id"),
                           settings.getString("imobile_spot_id"));
}
