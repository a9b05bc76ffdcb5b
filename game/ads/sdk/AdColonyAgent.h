#pragma once
// The AdColony plug-in of the engine's plug-in framework, as the game calls it. The platform's
// plug-in installs its agent; until one is installed the agent does nothing, like a missing plug-in.
#include <memory>
#include <string>
#include <vector>

// What the plug-in reports about its ads. Main thread only.
class AdColonyAdsListener {
  public:
    virtual ~AdColonyAdsListener() = default;
    virtual void onAdColonyAdAvailabilityChange(bool available, const char* zoneId, const char* reason) = 0;
    virtual void onAdColonyV4VCReward(bool success, const char* currencyName, int amount) = 0;
    virtual void onAdColonyAdStarted() = 0;
    // The end of every attempt that showV4VC started: whether an ad was shown.
    virtual void onAdColonyAdAttemptFinished(bool shown) = 0;
};

class AdColonyAgent {
  public:
    virtual ~AdColonyAgent() = default;

    static AdColonyAgent* getInstance();
    // nullptr goes back to the agent that does nothing.
    static void setInstance(std::unique_ptr<AdColonyAgent> agent);

    // Sets the SDK up; `listener` must outlive the agent's use of it.
    virtual void configure(const std::string& clientOptions, const std::string& appId,
                           const std::vector<std::string>& zoneIds, AdColonyAdsListener* listener);
    // Asks for a rewarded video ("v4vc") in `zoneId`, with or without the SDK's own dialogs.
    virtual void showV4VC(const std::string& zoneId, bool withConfirmation, bool withResults);

    // The zone ids as the SDK's developer information "AdColonyZoneIDs" takes them.
    static std::string joinZoneIds(const std::vector<std::string>& zoneIds);
};
