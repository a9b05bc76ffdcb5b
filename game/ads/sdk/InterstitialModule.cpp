/*
 * Holds the two networks' modules in function-local statics and forwards calls to whichever is
 * installed. Calls made without a module are dropped, not queued, so setModule has to come before
 * the registrations. nend also remembers its one spot and its orientations, while i-mobile is
 * given the spot id with every call.
 */
#include "game/ads/sdk/InterstitialModule.h"

namespace {

struct Nend {
    std::unique_ptr<InterstitialModule> module;
    std::string spotId;
    std::vector<int> orientations;
};

Nend& nend() {
    static Nend state;
    return state;
}

std::unique_ptr<InterstitialModule>& imobile() {
    static std::unique_ptr<InterstitialModule> module;
    return module;
}

}  // namespace

void NendInterstitialModule::setModule(std::unique_ptr<InterstitialModule> module) {
    // Replaces the whole state, so a spot and orientations set earlier are gone and must be set
    // again.
    nend() = Nend{std::move(module), "", {}};
}

void NendInterstitialModule::createNADInterstitial(const std::string& apiKey, const std::string& spotId) {
    nend().spotId = spotId;
    if (nend().module) nend().module->registerSpot(spotId, {apiKey});
}

void NendInterstitialModule::setSupportedOrientations(const std::vector<int>& orientations) {
    nend().orientations = orientations;
}

const std::vector<int>& NendInterstitialModule::getSupportedOrientations() {
    return nend().orientations;
}

void NendInterstitialModule::showNADInterstitialView() {
    if (nend().module) nend().module->show(nend().spotId);
}

void IMobileModule::setModule(std::unique_ptr<InterstitialModule> module) {
    imobile() = std::move(module);
}

void IMobileModule::registerSpotFullScreen(const std::string& publisherId, const std::string& mediaId,
                                           const std::string& spotId) {
    if (imobile()) imobile()->registerSpot(spotId, {publisherId, mediaId});
}

void IMobileModule::showAdForSpotId(const std::string& spotId) {
    if (imobile()) imobile()->show(spotId);
}
