#pragma once
// What the main screen opens that other subsystems provide: the bonus screen, the share dialog and
// the store review, the ad wall and the interstitial, the settings screen and the web page screen.
// Until a subsystem is built its entry logs that it is not there yet and answers false, so the
// screen can tell "opened" from "nothing happened".
#include <string>

#include "game/bonus/IncentiveResult.h"

namespace vl {
class Node;
}

namespace later {

constexpr const char* kLogTag = "later";

bool openBonusScreen();
bool openSettingScreen();
// The web page screen with `title` showing `url`.
bool openWebPage(const std::string& title, const std::string& url);
bool showWallAd(vl::Node* screen);
bool showInterstitialAd();
// The share offer on `screen`; `callback` gets the share's result.
bool showShareDialog(vl::Node* screen, const IncentiveCallback& callback);
bool review();

}  // namespace later
