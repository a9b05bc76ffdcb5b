/*
 * Keeps the current agent in a function-local static that starts as the do-nothing base class, so
 * getInstance never returns null.
 */
#include "game/ads/sdk/AdColonyAgent.h"

namespace {

std::unique_ptr<AdColonyAgent>& installed() {
    static std::unique_ptr<AdColonyAgent> agent = std::make_unique<AdColonyAgent>();
    return agent;
}

}  // namespace

AdColonyAgent* AdColonyAgent::getInstance() {
    return installed().get();
}

void AdColonyAgent::setInstance(std::unique_ptr<AdColonyAgent> agent) {
    // Assigning destroys the previous agent, so a pointer fetched earlier from getInstance must
    // not be used afterwards.
    installed() = agent ? std::move(agent) : std::make_unique<AdColonyAgent>();
}

void AdColonyAgent::configure(const std::string&, const std::string&, const std::vector<std::string>&,
                              AdColonyAdsListener*) {}

void AdColonyAgent::showV4VC(const std::string&, bool, bool) {}

std::string AdColonyAgent::joinZoneIds(const std::vector<std::string>& zoneIds) {
    std::string joined;
    // The comma goes in front of each later id: {"a", "b"} gives "a,b".
    for (const std::string& zone : zoneIds) joined += (joined.empty() ? "" : ",") + zone;
    return joined;
}
