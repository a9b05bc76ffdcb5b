#pragma once
// The ad wall: a full-screen web page of an ad-wall network (applipromotion) or of the game's own
// server (adcrops), opened over a screen. The page it was opened with gets a close button through
// an injected script; the button navigates to kCloseUrl, which the wall takes as its own call
// instead of loading it. A page that fails to load closes the wall. Main thread only.
#include <string>

namespace vl {
class Node;
class WebView;
}  // namespace vl

class AdWall {
  public:
    // Network names of the "wall" list.
    static constexpr const char* kApplipromotion = "applipromotion";
    static constexpr const char* kAdcrops = "adcrops";
    // Where the wall sits on the node that opened it.
    static constexpr const char* kWallName = "tag_wall_ad";
    static constexpr int kWallZOrder = 2;
    // The page's calls to the wall: only kCloseUrl means something.
    static constexpr const char* kScheme = "ccjs";
    static constexpr const char* kCloseUrl = "ccjs://close";
    // Shows the page's hidden close button and makes it navigate to kCloseUrl.
    static constexpr const char* kCloseButtonScript =
        "document.getElementById(\"window_close_button\").style.display = \"block\";"
        "document.getElementById(\"window_close_button\").onclick = function() { location.href = "
        "\"ccjs://close\"; };";
    // The adcrops page under the server base ("server_base" setting).
    static constexpr const char* kAdcropsPath = "/velinora/and/adcrops.html";
    // The applipromotion wall: its host ("https://" unless the setting names a scheme), this path, and
    // the 16-character key as "ak".
    static constexpr const char* kApplipromotionHostSetting = "applipromotion_wall_host";
    static constexpr const char* kApplipromotionKeySetting = "applipromotion_key";
    static constexpr const char* kApplipromotionPath = "/v2h/wall";

    static AdWall* getInstance();
    // Forgets the instance (the reset of every game singleton); it holds nothing.
    static void destroyInstance();

    static std::string adcropsUrl();
    static std::string applipromotionUrl();

    // A fresh draw from the ad configuration; "" when no network serves the wall.
    std::string choiceWallAd() const;
    // Opens the wall of the drawn network on `node`: false when none was drawn (or there is no node),
    // true otherwise, also for a name that is neither network, which opens nothing.
    bool showWallAd(vl::Node* node);
    // A web view of the visible size at the node's origin, loading `url`, added to `node` at
    // kWallZOrder under kWallName. A wall already open on `node` stays and no second one is added.
    void showWallAdUrl(vl::Node* node, const std::string& url);

  private:
    AdWall() = default;
    AdWall(const AdWall&) = delete;
    AdWall& operator=(const AdWall&) = delete;

    static void listenToPage(vl::WebView* wall, const std::string& url);
};
