/*
 * Answers each request to open a screen, an ad or a dialog by writing one log line and returning
 * false, with nothing opened.
 */
#include "game/main/LaterScreens.h"

#include "engine/core/Log.h"

namespace later {
namespace {

bool notThereYet(const std::string& what) {
    vl::log(vl::LogLevel::Info, kLogTag, what + ": not there yet");
    return false;
}

}  // namespace

bool openBonusScreen() {
    return notThereYet("bonus screen");
}

bool openSettingScreen() {
    return notThereYet("settings screen");
}

bool openWebPage(const std::string& title, const std::string& url) {
    return notThereYet("web page \"" + title + "\" " + url);
}

bool showWallAd(vl::Node*) {
    return notThereYet("ad wall");
}

bool showInterstitialAd() {
    return notThereYet("interstitial");
}

// The callback is not called, so a caller that waits for a share result gets none from here.
bool showShareDialog(vl::Node*, const IncentiveCallback&) {
    return notThereYet("share dialog");
}

bool review() {
    return notThereYet("store review");
}

}  // namespace later
