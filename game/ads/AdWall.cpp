#include "game/ads/AdWall.h"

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

const vl::Settings& settings() {
    return vl::Settings::getInstance();
}

}  // namespace

AdWall* AdWall::getInstance() {
    if (!instance()) instance().reset(new AdWall());
    return instance().get();
}

void AdWall::destroyInstance() {
    instance().reset();
}

std::string AdWall::applipromotionUrl() {
    return settings().getString("applipromotion_wall_host") +
           "/v2h/wall?ak=" + settings().getString("applipromotion_wall_key") + "&os=android";
}

std::string AdWall::adcropsUrl() {
    return settings().getString("server_base") + kAdcropsPath;
}

std::string AdWall::choiceWallAd() const {
    return AdManager::getInstance()->choiceWallAd();
}

bool AdWall::showWallAd(vl::Node* node) {
    const std::string name = choiceWallAd();
    if (name.empty()) return false;
    if (name == kApplipromotion)
        showWallAdUrl(node, applipromotionUrl());
    else if (name == kAdcrops)
        showWallAdUrl(node, adcropsUrl());
    return true;
}

void AdWall::showWallAdUrl(vl::Node* node, const std::string& url) {
    if (!node) return;
    vl::WebView* wall = vl::WebView::create();
    if (!wall) return;
    wall->setContentSize(vl::Director::getInstance()->getVisibleSize());
    wall->setAnchorPoint(vl::Vec2(0, 0));
    wall->setPosition(vl::Vec2(0, 0));
    wall->loadURL(url);
    wall->setScrollEnabled(true);
    // Only the page that was asked for gets the close button; pages it opens inside the wall do not.
    wall->setOnDidFinishLoading([url](vl::WebView* view, const std::string& loaded) {
        if (loaded == url) view->evaluateJS(kCloseButtonScript);
    });
    wall->setJavascriptInterfaceScheme(kScheme);
    wall->setOnJSCallback([](vl::WebView* view, const std::string& called) {
        if (called == kCloseUrl) view->removeFromParent();
    });
    node->addChild(wall, kWallZOrder, kWallName);
}
