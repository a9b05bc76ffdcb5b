/*
 * Shows one page under a title bar and reports its own screen view when it is built. createWithUrl
 * makes the scene and runs initWithUrl, which sets up the key listener, then the layout, then the
 * touch swallower, and pushStaffRoll does the same for a fixed title and address. The back
 * button's ended touch and the released back key both end in leave(), which hands this scene to
 * the director to be popped.
 */
#include "game/settings/WebViewScene.h"

#include "engine/core/Director.h"
#include "engine/services/Settings.h"
#include "engine/ui/Sprite.h"
#include "game/screens/ScreenLook.h"
#include "game/shell/Analytics.h"

namespace {

constexpr float kTitleFontSize = 34;
// Subtracted from the bar centre's y, which grows upward, so the title sits lower than the back
// button.
constexpr float kTitleBelowBarCentre = 10;
constexpr float kBackButtonInset = 10;

vl::EventDispatcher* dispatcher() {
    return vl::Director::getInstance()->getEventDispatcher();
}

}  // namespace

WebViewScene* WebViewScene::createWithUrl(const std::string& title, const std::string& url) {
    auto* scene = new WebViewScene();
    if (!scene->initWithUrl(title, url)) {
        // A scene that failed is still owned here alone, so it is deleted outright. Only a
        // finished one goes to autorelease, and the caller has to push or retain it to keep it.
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

std::string WebViewScene::staffRollUrl() {
    // The two strings are simply joined and the path begins with a slash, so the configured base
    // must not end in one.
    return vl::Settings::getInstance().getString("server_base") + kStaffRollPath;
}

bool WebViewScene::pushStaffRoll() {
    WebViewScene* scene = createWithUrl(kStaffRollTitle, staffRollUrl());
    if (!scene) return false;
    vl::Director::getInstance()->pushScene(scene);
    return true;
}

bool WebViewScene::initWithUrl(const std::string& title, const std::string& url) {
    if (!Scene::init()) return false;
    registerKeyListener();
    Analytics::sendScreenName(kScreenName);
    buildLayout(title, url);
    registerTouchSwallower();
    return true;
}

void WebViewScene::buildLayout(const std::string& title, const std::string& url) {
    const vl::Size window = vl::Director::getInstance()->getVisibleSize();
    const float w = window.width, h = window.height;

    auto* background = vl::Sprite::create("story_chapter_background.png");
    background->setPosition(w / 2, h / 2);
    addChild(background, 0);

    auto* bar = vl::Sprite::create("web_view_title.png");
    const float barHeight = bar->getContentSize().height;
    bar->setPosition(w / 2, h - barHeight / 2);
    addChild(bar, 0);
    const vl::Vec2 barCentre = bar->getPosition();

    // No width limit: a long title stays on one line, centred on the bar.
    titleLabel = vl::Label::createWithTTF(title, ScreenLook::kFont, kTitleFontSize, vl::Size(),
                                          vl::TextHAlignment::CENTER);
    titleLabel->setTextColor(vl::Color4B(255, 255, 255, 255));
    titleLabel->setPosition(barCentre.x, barCentre.y - kTitleBelowBarCentre);
    addChild(titleLabel.get(), 0);

    vl::Button* back = createSceneEndButton();
    // Half the width is added because the position is the button's centre: a button 80 wide gets x
    // = 50 and starts 10 from the left edge.
    back->setPosition(kBackButtonInset + back->getContentSize().width / 2, barCentre.y);
    setBackButton(back);
    addChild(back, 0, kBackButtonName);

    // Without a web view the screen still opens and leaves; only the page area stays empty.
    webView = vl::WebView::create();
    if (!webView) return;
    // The page fills what the bar leaves. With a window 960 high and a bar of 100, it is 860 high
    // and centred at 480 - 50 = 430, so it reaches from 0 to 860, the bar's lower edge.
    webView->setAnchorPoint(vl::Vec2(0.5f, 0.5f));
    webView->setContentSize(vl::Size(w, h - barHeight));
    webView->setPosition(w / 2, h / 2 - barHeight / 2);
    webView->setScrollEnabled(true);
    webView->loadURL(url);
    addChild(webView.get(), 0);
}

vl::Button* WebViewScene::createSceneEndButton() {
    vl::Button* button = vl::Button::create("Staff_back.png", "Staff_back_tap.png");
    // The handler keeps a bare pointer to the scene, so the button must not be used after the
    // scene is gone.
    button->addTouchEventListener([this](vl::Ref*, vl::Widget::TouchEventType type) {
        if (type == vl::Widget::TouchEventType::ENDED) leave();
    });
    return button;
}

void WebViewScene::registerKeyListener() {
    auto* keys = vl::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](vl::KeyCode code, vl::Event* event) { onKeyReleased(code, event); };
    dispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
}

void WebViewScene::onKeyReleased(vl::KeyCode code, vl::Event* /*event*/) {
    if (code == vl::KeyCode::Back) leave();
}

// Nothing under the page (the screen it was pushed over) may take a touch.
void WebViewScene::registerTouchSwallower() {
    dispatcher()->addTouchSwallower(this);
}

bool WebViewScene::leave() {
    return vl::Director::getInstance()->popScene(*this);
}
