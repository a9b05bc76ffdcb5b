#pragma once
// The desktop's rewarded videos: a pretend video over the game with a countdown and a close button,
// shared by every video network's stand-in. A setting makes chosen networks always fail, so the
// game's fallback to the next network can be watched.
#include <functional>
#include <string>

namespace bridge::desktop {

constexpr char kVideoAdName[] = "tag_desktop_video_ad";
constexpr char kVideoAdCloseName[] = "tag_desktop_video_ad_close";
constexpr int kVideoAdSeconds = 5;  // of game time
// Comma-separated network names as the ad configuration spells them ("adclony,unity").
constexpr char kFailNetworksSetting[] = "desktop_movie_fail_networks";

bool networkAlwaysFails(const std::string& network);

// Plays a video of `network`. Exactly one of the two callbacks runs, on the main thread: `watched`
// when the countdown ends; `failed` when the player closes the video early, or at the next frame
// (networks report later, never inside the show call) when the network is set to fail or no scene
// is running to show it on.
void playVideoAd(const std::string& network, std::function<void()> watched, std::function<void()> failed);

}  // namespace bridge::desktop
