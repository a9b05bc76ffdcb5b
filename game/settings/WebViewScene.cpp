#include "game/settings/WebViewScene.h"

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/WebView.h"
#include "game/shell/Analytics.h"

namespace {

constexpr float kTitleDrop = 10;        // the title sits this far below the bar's centre
constexpr float kBackButtonInset = 10;  // from the left edge to the back button

vl::EventDispatcher* events() {
    return vl::Director::getInstance()->getEventDispatcher();
}

}  // namespace

WebViewScene* WebViewScene::createWithUrl(const std::string& title, const std::string& url) {
    auto* scene = new WebViewScene();
    if (!scene->initWithUrl(title, url)) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool WebViewScene::initWithUrl(const std::string& title, const std::string& url) {
    if (!vl::Scene::init()) return false;
    auto* keys = vl::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](vl::KeyCode code, vl::Event* event) { onKeyReleased(code, event); };
    events()->addEventListenerWithSceneGraphPriority(keys, this);

    Analytics::sendScreenName(kScreenName);

    const vl::Size window = vl::Director::getInstance()->getVisibleSize();
    vl::Sprite* background = vl::Sprite::create("story_chapter_background.png");
    background->setPosition(window.width / 2, window.height / 2);
    addChild(background, 0);

    vl::Sprite* bar = vl::Sprite::create(kTitleBarImage);
    const float barHeight = bar->getContentSize().height;
    bar->setPosition(window.width / 2, window.height - barHeight / 2);
    addChild(bar, 0);

    // One line, centred on the bar, however long the title.
    vl::Label* label =
        vl::Label::createWithTTF(title, kFont, kTitleFontSize, vl::Size(), vl::TextHAlignment::CENTER);
    label->setColor(vl::Color3B(255, 255, 255));
    label->setPosition(bar->getPositionX(), bar->getPositionY() - kTitleDrop);
    addChild(label, 0);

    vl::Button* back = createSceneEndButton();
    back->setPosition(kBackButtonInset + back->getContentSize().width / 2, bar->getPositionY());
    addChild(back, 0, kBackButtonName);
    setBackButton(back);

    webView = vl::WebView::create();
    if (webView) {
        webView->setContentSize(vl::Size(window.width, window.height - barHeight));
        webView->setAnchorPoint(vl::Vec2(0.5f, 0.5f));
        webView->setPosition(window.width / 2, window.height / 2 - barHeight / 2);
        webView->setScrollEnabled(true);
        webView->loadURL(url);
        addChild(webView, 0);
    }

    auto* touches = vl::EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [](vl::Touch*, vl::Event*) { return true; };
    events()->addEventListenerWithSceneGraphPriority(touches, this);
    return true;
}

vl::Button* WebViewScene::createSceneEndButton() {
    vl::Button* button = vl::Button::create("Staff_back.png", "Staff_back_tap.png");
    button->setTouchEnabled(true);
    button->setAnchorPoint(vl::Vec2(0.5f, 0.5f));
    button->addTouchEventListener([](vl::Ref*, vl::Widget::TouchEventType type) {
        if (type == vl::Widget::TouchEventType::ENDED) vl::Director::getInstance()->popScene();
    });
    return button;
}

void WebViewScene::onKeyReleased(vl::KeyCode code, vl::Event*) {
    if (code == vl::KeyCode::Back) vl::Director::getInstance()->popScene();
}
