#pragma once
// The ad wall: a full-screen web page of an ad-wall network or of the game's own server, opened on
// the node that asks (the main screen's third footer button). The page closes itself through the
// script interface: a close button, shown by a script the wall runs once the requested page has
// loaded, navigates to "ccjs://close". Main thread only.
#include <string>

namespace vl {
class Node;
}

class AdWall {
  public:
    static constexpr const char* kApplipromotion = "applipromotion";
    static constexpr const char* kAdcrops = "adcrops";
    static constexpr const char* kWallName = "tag_wall_ad";
    static constexpr int kWallZOrder = 2;
    static constexpr const char* kScheme = "ccjs";
    static constexpr const char* kCloseUrl = "ccjs://close";
    static constexpr const char* kAdcropsPath = "/velinora/and/adcrops.html";
    // Shows the page's close button and makes it close the wall. Its last value is a function, which
    // cannot be sent back: it is run without asking for its result.
    static constexpr const char* kCloseButtonScript =
        "document.getElementById('window_close_button').style.display = 'block';"
        "document.getElementById('window_close_button').onclick = function() { location.href = "
        "'ccjs://close'; };";

    static AdWall* getInstance();
    static void destroyInstance();

    std::string choiceWallAd() const;
    // Opens the wall of the drawn network on `node`; false when the configuration names none. Any
    // other name answers true and opens nothing.
    bool showWallAd(vl::Node* node);
    // A window-sized web view of `url` on `node` at z 2, named "tag_wall_ad".
    void showWallAdUrl(vl::Node* node, const std::string& url);

    // The walls' pages, from the settings.
    static std::string applipromotionUrl();
    static std::string adcropsUrl();

  private:
    AdWall() = default;
};
