#include "game/ads/AdMovie.h"

#include <algorithm>

#include "engine/core/Director.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/java/JavaBridge.h"
#include "engine/services/Random.h"
#include "engine/services/Settings.h"
#include "game/ads/AdManager.h"
#include "game/bonus/Bonus.h"
#include "game/bonus/CustomDialog.h"
#include "game/bridge/BridgeClasses.h"
#include "game/bridge/MovieAdHelperCallbacks.h"
#include "game/shell/SoundManager.h"

namespace {

const char* const kLogTag = "AdMovie";

// Configuration values of the build.
const char* const kAdColonyClientOptionsKey = "adcolony_client_options";
const char* const kAdColonyAppIdKey = "adcolony_app_id";
const char* const kAdColonyZoneIdKey = "adcolony_zone_id";
const char* const kUnityGameIdKey = "unity_game_id";
const char* const kDefaultClientOptions = "version:1.0.0";

// The Java side's reports, by event: the network that sent it and whether the video was watched.
// An empty network marks an event that is listened for but means nothing.
struct Report {
    const char* event;
    const char* network;
    bool watched;
};
namespace movie = bridge::MovieAdHelper;
const Report kReports[] = {
    {movie::kUnityAdClosedEvent, AdMovie::kUnity, true},
    {movie::kUnityAdFailerEvent, AdMovie::kUnity, false},
    {movie::kChartBoostAdSuccessEvent, AdMovie::kChartBoost, true},
    {movie::kChartBoostAdFailerEvent, AdMovie::kChartBoost, false},
    {movie::kAppLovinAdSuccessEvent, AdMovie::kAppLovin, true},
    {movie::kAppLovinAdFailerEvent, AdMovie::kAppLovin, false},
    {movie::kUnityAdFinishedEvent, "", false},
};

std::unique_ptr<AdMovie>& instance() {
    static std::unique_ptr<AdMovie> movie;
    return movie;
}

const vl::Settings& settings() {
    return vl::Settings::getInstance();
}

std::string adColonyZoneId() {
    return settings().getString(kAdColonyZoneIdKey);
}

void callMovieAdHelper(const char* method) {
    vl::JavaBridge::getInstance().callStatic(bridge::kMovieAdHelper, method, "()V");
}

}  // namespace

AdMovie* AdMovie::getInstance() {
    // Set up in two steps so that a report arriving during the set-up finds the instance.
    if (!instance()) {
        instance().reset(new AdMovie());
        instance()->setUpNetworks();
    }
    return instance().get();
}

void AdMovie::destroyInstance() {
    instance().reset();
}

AdMovie::AdMovie() {
    refill();
    subscribe();
}

AdMovie::~AdMovie() {
    vl::EventDispatcher* dispatcher = vl::Director::getInstance()->getEventDispatcher();
    // Only our own listeners go: others may listen for the same events.
    for (const auto& listener : subscriptions) dispatcher->removeEventListener(listener.get());
}

void AdMovie::setUpNetworks() {
    AdColonyAgent::getInstance()->configure(
        settings().getString(kAdColonyClientOptionsKey, kDefaultClientOptions),
        settings().getString(kAdColonyAppIdKey), {adColonyZoneId()}, this);
    vl::JavaBridge& java = vl::JavaBridge::getInstance();
    java.callStatic(bridge::kMovieAdHelper, "initUnityAds", "(Ljava/lang/String;)V",
                    settings().getString(kUnityGameIdKey));
    java.callStatic(bridge::kMovieAdHelper, "initChartBoostAds", "(Ljava/lang/String;Ljava/lang/String;)V",
                    movie::getChartBoostAppId(), movie::getChartBoostAppSignature());
    java.callStatic(bridge::kMovieAdHelper, "initAppLovinAds", "()V");
}

void AdMovie::subscribe() {
    vl::EventDispatcher* dispatcher = vl::Director::getInstance()->getEventDispatcher();
    for (const Report& report : kReports) {
        const std::string network = report.network;
        const bool watched = report.watched;
        subscriptions.emplace_back(
            dispatcher->addCustomEventListener(report.event, [this, network, watched](vl::EventCustom*) {
                if (!network.empty()) onReport(network, watched);
            }));
    }
}

void AdMovie::onAdColonyAdAvailabilityChange(bool, const char*, const char*) {}

void AdMovie::onAdColonyV4VCReward(bool, const char*, int) {}

void AdMovie::onAdColonyAdStarted() {}

void AdMovie::onAdColonyAdAttemptFinished(bool shown) {
    onReport(kAdColony, shown);
}

void AdMovie::showMoviePlayConfirmDialog(vl::Node* parent, int type) {
    first = false;
    std::weak_ptr<int> token = alive;
    CustomDialog::getInstance()->showCustomDialog(parent, Bonus::getMoviePlayDialogText(type),
                                                  DialogButtonType::PlayCancel,
                                                  [this, token](DialogResult result) {
                                                      if (token.expired() || result != DialogResult::OK)
                                                          return;
                                                      SoundManager::getInstance()->pauseBGM();
                                                      if (!showMovieAd())
                                                          deliver(IncentiveResult::MovieFailed);
                                                  });
}

bool AdMovie::showMovieAd() {
    if (!first && remainingTotal <= 0) refill();
    first = true;
    for (;;) {
        const std::string name = choiceMovieAd();
        if (name.empty()) break;
        if (startNetwork(name)) return true;
        // No network of that name could ever report back: count it as that network failing and
        // let the request go on, instead of waiting for ever with the music paused.
        vl::logWarning(kLogTag, "no video network is called \"" + name + "\": trying the next one");
    }
    first = false;
    waitingNetwork.clear();
    return false;
}

std::string AdMovie::choiceMovieAd() {
    if (remainingTotal <= 0) {
        // The generator moves on as for any draw; nothing can match.
        vl::Random::engine()();
        return "";
    }
    const int r = vl::Random::uniformInt(0, remainingTotal - 1);
    int start = 0;
    for (auto entry = workingAds.begin(); entry != workingAds.end(); ++entry) {
        const int weight = std::max(entry->weight, 0);
        if (start <= r && r - start < weight) {
            const std::string name = entry->name;
            remainingTotal = std::max(0, remainingTotal - weight);
            workingAds.erase(entry);
            return name;
        }
        start += weight;
    }
    return "";
}

void AdMovie::refill() {
    const AdManager* ads = AdManager::getInstance();
    workingAds = ads->getMovieAds();
    remainingTotal = ads->getMovieTotal();
}

bool AdMovie::startNetwork(const std::string& name) {
    const char* method = nullptr;
    if (name == kUnity)
        method = "showUnityAd";
    else if (name == kAppLovin)
        method = "showAppLovinAd";
    else if (name == kChartBoost)
        method = "showChartBoostAd";
    else if (name != kAdColony)
        return false;
    // Set before the start: a network may report before its start call returns.
    waitingNetwork = name;
    if (method)
        callMovieAdHelper(method);
    else
        AdColonyAgent::getInstance()->showV4VC(adColonyZoneId(), false, false);
    return true;
}

void AdMovie::onReport(const std::string& network, bool watched) {
    // A report nobody waits for (a second report of one attempt, a network that was given up on)
    // must not deliver a second result or start a network over the one on screen.
    if (network != waitingNetwork) {
        vl::log(vl::LogLevel::Info, kLogTag, "report of " + network + " ignored: no attempt of it is out");
        return;
    }
    waitingNetwork.clear();
    if (watched) return deliver(IncentiveResult::MovieCompleted);
    if (!showMovieAd()) deliver(IncentiveResult::MovieFailed);
}

void AdMovie::deliver(IncentiveResult result) {
    // A copy: the callback may replace itself.
    IncentiveCallback callback = resultCallback;
    if (callback) callback(result);
}
