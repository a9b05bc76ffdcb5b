#pragma once
// The desktop's stand-ins for the ad SDK modules: AdColony plays the pretend rewarded video of the
// Java side's video networks (game/desktop/DesktopVideoAd.h, network name "adclony"), nend
// and i-mobile show a pretend full-screen ad that the player closes.

constexpr char kDesktopInterstitialName[] = "tag_desktop_interstitial_ad";
constexpr char kDesktopInterstitialCloseName[] = "tag_desktop_interstitial_close";

// Installs the three stand-ins, and routes the shell's i-mobile spot registration to the i-mobile one.
void installDesktopAdModules();
