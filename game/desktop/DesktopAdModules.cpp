/*
 * Pretends to be three ad SDKs so that the game's ad code can run without them. The installer at
 * the end puts the objects behind the game's agent and module interfaces. The AdColony one keeps
 * the listener from its set-up and reports a video's outcome to it, so set-up must come first. The
 * interstitial ones remember registered spots, draw a closable panel for a known spot, and can
 * announce progress through events queued on the main thread.
 */
#include "game/desktop/DesktopAdModules.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "game/ads/sdk/AdColonyAgent.h"
#include "game/ads/sdk/InterstitialModule.h"
#include "game/desktop/DesktopOverlay.h"
#include "game/desktop/DesktopVideoAd.h"
#include "game/shell/InterstitialSpot.h"

namespace {

namespace desktop = bridge::desktop;

void logAds(const std::string& what) {
    vl::log(vl::LogLevel::Info, "ads", what);
}

class DesktopAdColonyAgent : public AdColonyAgent {
  public:
    void configure(const std::string& clientOptions, const std::string& appId,
                   const std::vector<std::string>& zoneIds, AdColonyAdsListener* listener) override {
        // Kept as a bare pointer and called when a video ends, so the listener must still exist
        // then.
        listener_ = listener;
        logAds("adcolony set up: AdColonyClientOptions=" + clientOptions + " AdColonyAppID=" + appId +
               " AdColonyZoneIDs=" + joinZoneIds(zoneIds));
    }

    void showV4VC(const std::string& zoneId, bool, bool) override {
        // The closures below take this copy, not the member, so a video in progress keeps
        // reporting to the listener it started with even if configure runs again.
        AdColonyAdsListener* listener = listener_;
        if (!listener) return logAds("adcolony shown before it was set up: ignored");
        logAds("adcolony v4vc in zone " + zoneId);
        desktop::playVideoAd(
            "adclony",
            [listener, zoneId] {
                // The reward comes before the end of the attempt: a whole video gives success, the
                // zone and amount 1, then the finish. A failed or closed video gives just the
                // finish, with false.
                listener->onAdColonyV4VCReward(true, zoneId.c_str(), 1);
                listener->onAdColonyAdAttemptFinished(true);
            },
            [listener] { listener->onAdColonyAdAttemptFinished(false); });
    }

  private:
    AdColonyAdsListener* listener_ = nullptr;
};

// A full-screen ad with a close button. nend's module also reports loading and showing through its
// custom events; i-mobile's reports nothing.
class DesktopInterstitial : public InterstitialModule {
  public:
    DesktopInterstitial(std::string network, std::string loadEvent, std::string showEvent)
        : network_(std::move(network)), loadEvent_(std::move(loadEvent)), showEvent_(std::move(showEvent)) {}

    void registerSpot(const std::string& spotId, const std::vector<std::string>&) override {
        spots_.insert(spotId);
        logAds(network_ + " interstitial spot " + spotId + " registered");
        if (!loadEvent_.empty()) postLater(loadEvent_);
    }

    void show(const std::string& spotId) override {
        // An unregistered spot stops here: no panel and no show event.
        if (!spots_.count(spotId))
            return logAds(network_ + " interstitial spot " + spotId + " not registered");
        // Both networks use one panel name, so a second interstitial takes the place of one still
        // open.
        vl::Node* ad = desktop::openOverlay(kDesktopInterstitialName, vl::Color4B(250, 250, 250, 255));
        if (!ad) return;
        logAds(network_ + " interstitial shown for spot " + spotId);
        const vl::Size size = desktop::overlaySize();
        desktop::addOverlayText(ad, "全画面広告 (" + network_ + ")", 40,
                                vl::Vec2(size.width / 2, size.height / 2))
            ->setColor(vl::Color3B(30, 30, 40));
        auto close = [ad] { desktop::closeOverlay(ad); };
        desktop::addOverlayButton(ad, kDesktopInterstitialCloseName, "×",
                                  vl::Vec2(size.width - 130, size.height - 70), close);
        desktop::setOverlayBack(ad, close);
        // Posted once the panel is up, not when the player closes it.
        if (!showEvent_.empty()) postLater(showEvent_);
    }

  private:
    // An SDK reports after the call that started it has returned.
    static void postLater(const std::string& event) {
        vl::MainThreadQueue::getInstance().post(
            [event] { vl::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(event); });
    }

    std::string network_, loadEvent_, showEvent_;
    std::set<std::string> spots_;
};

}  // namespace

void installDesktopAdModules() {
    AdColonyAgent::setInstance(std::make_unique<DesktopAdColonyAgent>());
    NendInterstitialModule::setModule(std::make_unique<DesktopInterstitial>(
        "nend", NendInterstitialModule::kLoadResultEvent, NendInterstitialModule::kShowResultEvent));
    IMobileModule::setModule(std::make_unique<DesktopInterstitial>("imobile", "", ""));
    InterstitialSpot::setRegistrar(IMobileModule::registerSpotFullScreen);
}
