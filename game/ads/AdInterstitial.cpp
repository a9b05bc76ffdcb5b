#include "game/ads/AdInterstitial.h"

#include <memory>

#include "engine/core/Director.h"
#include "engine/core/Event.h"
#include "engine/services/Settings.h"
#include "game/ads/AdManager.h"
#include "game/ads/sdk/InterstitialModule.h"

namespace {

std::unique_ptr<AdInterstitial>& instance() {
    static std::unique_ptr<AdInterstitial> interstitial;
    return interstitial;
}

std::string setting(const char* key) {
    return vl::Settings::getInstance().getString(key);
}

// The SDK's orientation codes: portrait, then landscape.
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
    NendInterstitialModule::createNADInterstitial(setting(kNendApiKeySetting), setting(kNendSpotIdSetting));
    NendInterstitialModule::setSupportedOrientations(kOrientations);
    listenTo(NendInterstitialModule::kLoadResultEvent);
}

AdInterstitial::~AdInterstitial() {
    vl::EventDispatcher* dispatcher = vl::Director::getInstance()->getEventDispatcher();
    // Only our own listeners go: others may listen for the same events.
    for (const auto& listener : listeners) dispatcher->removeEventListener(listener.get());
}

// The network's reports are not acted on; the listener only takes them.
void AdInterstitial::listenTo(const char* event) {
    listeners.emplace_back(vl::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        event, [](vl::EventCustom*) {}));
}

std::string AdInterstitial::choiceInterstitialAd() const {
    return AdManager::getInstance()->choiceInterstitialAd();
}

bool AdInterstitial::showInterstitialAd() {
    const std::string name = choiceInterstitialAd();
    if (name.empty()) return false;
    if (name == kNend)
        showNend();
    else if (name == kIMobile)
        IMobileModule::showAdForSpotId(setting(kIMobileSpotIdSetting));
    return true;
}

// One show-result listener serves every request: a listener per request would only pile up.
void AdInterstitial::showNend() {
    NendInterstitialModule::showNADInterstitialView();
    if (listensToShowResults) return;
    listenTo(NendInterstitialModule::kShowResultEvent);
    listensToShowResults = true;
}
