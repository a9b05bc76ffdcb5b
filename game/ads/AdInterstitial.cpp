#include "game/ads/AdInterstitial.h"

#include <memory>

#include "engine/core/Director.h"
#include "engine/services/Settings.h"
#include "game/ads/AdManager.h"
#include "game/ads/sdk/InterstitialModule.h"

namespace {

std::unique_ptr<AdInterstitial>& instance() {
    static std::unique_ptr<AdInterstitial> interstitial;
    return interstitial;
}

vl::EventDispatcher* events() {
    return vl::Director::getInstance()->getEventDispatcher();
}

// The ad's orientations in the SDK's codes: portrait, then landscape.
const std::vector<int> kOrientations = {1, 0};

}  // namespace

AdInterstitial* AdInterstitial::getInstance() {
    if (!instance()) instance().reset(new AdInterstitial());
    return instance().get();
}

void AdInterstitial::destroyInstance() {
    instance().reset();
}

AdInterstitial::AdInterstitial() {
    const vl::Settings& settings = vl::Settings::getInstance();
    NendInterstitialModule::createNADInterstitial(settings.getString("nend_interstitial_api_key"),
                                                  settings.getString("nend_interstitial_spot_id"));
    NendInterstitialModule::setSupportedOrientations(kOrientations);
    events()->addCustomEventListener(NendInterstitialModule::kLoadResultEvent, [](vl::EventCustom*) {});
}

AdInterstitial::~AdInterstitial() {
    events()->removeCustomEventListeners(NendInterstitialModule::kLoadResultEvent);
    events()->removeCustomEventListeners(NendInterstitialModule::kShowResultEvent);
}

std::string AdInterstitial::choiceInterstitialAd() const {
    return AdManager::getInstance()->choiceInterstitialAd();
}

bool AdInterstitial::showInterstitialAd() {
    const std::string name = choiceInterstitialAd();
    if (name.empty()) return false;
    if (name == kNend) {
        NendInterstitialModule::showNADInterstitialView();
        events()->addCustomEventListener(NendInterstitialModule::kShowResultEvent, [](vl::EventCustom*) {});
    } else if (name == kIMobile) {
        IMobileModule::showAdForSpotId(vl::Settings::getInstance().getString("imobile_spot_id"));
    }
    return true;
}
