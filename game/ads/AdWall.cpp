#include "game/ads/AdWall.h"

#include <cctype>
#include <memory>

#include "engine/core/Director.h"
#include "engine/services/Settings.h"
#include "engine/ui/WebView.h"
#include "game/ads/AdManager.h"

namespace {

std::unique_ptr<AdWall>& instance() {
    static std::unique_ptr<AdWall> wall;
    return wall;
}

std::string setting(const char* key) {
    return vl::Settings::getInstance().getString(key);
}

// The key goes into a query: anything but the unreserved characters is escaped, so a bad setting
// cannot add members to the query.
std::string queryValue(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            escaped += static_cast<char>(c);
        } else {
            escaped += '%';
            escaped += kHex[c >> 4];
            escaped += kHex[c & 15];
        }
    }
    return escaped;
}

}  // namespace

AdWall* AdWall::getInstance() {
    if (!instance()) instance().reset(new AdWall());
    return instance().get();
}

void AdWall::destroyInstance() {
    instance().reset();
}

std::string AdWall::adcropsUrl() {
    return setting("server_base") + kAdcropsPath;
}

std::string AdWall::applipromotionUrl() {
    std::string host = setting(kApplipromotionHostSetting);
    if (host.find("://") == std::string::npos) host = "https://" + host;
    return host + kApplipromotionPath + "?ak=" + queryValue(setting(kApplipromotionKeySetting)) +
           "&os=android";
}

std::string AdWall::choiceWallAd() const {
    return AdManager::getInstance()->choiceWallAd();
}

bool AdWall::showWallAd(vl::Node* node) {
    const std::string name = choiceWallAd();
    if (name.empty() || !node) return false;
    if (name == kApplipromotion)
        showWallAdUrl(node, applipromotionUrl());
    else if (name == kAdcrops)
        showWallAdUrl(node, adcropsUrl());
    return true;
}

void AdWall::showWallAdUrl(vl::Node* node, const std::string& url) {
    if (!node || node->getChildByName(kWallName)) return;
    vl::WebView* wall = vl::WebView::create();
    if (!wall) return;  // no web view on this platform: the screen stays as it was
    wall->setContentSize(vl::Director::getInstance()->getVisibleSize());
    wall->setAnchorPoint(vl::Vec2(0, 0));
    wall->setPosition(vl::Vec2(0, 0));
    listenToPage(wall, url);
    wall->loadURL(url);
    wall->setScrollEnabled(true);
    node->addChild(wall, kWallZOrder, kWallName);
}

// Only the page the wall was opened with has the close button; pages reached from it get no script.
void AdWall::listenToPage(vl::WebView* wall, const std::string& url) {
    wall->setOnDidFinishLoading([url](vl::WebView* sender, const std::string& loaded) {
        if (loaded == url) sender->evaluateJS(kCloseButtonScript);
    });
    // A page that cannot show leaves a blank wall with no close button: the wall gets out of the way.
    wall->setOnDidFailLoading(
        [](vl::WebView* sender, const std::string&) { sender->removeFromParentAndCleanup(true); });
    wall->setJavascriptInterfaceScheme(kScheme);
    wall->setOnJSCallback([](vl::WebView* sender, const std::string& call) {
        if (call == kCloseUrl) sender->removeFromParentAndCleanup(true);
    });
}
