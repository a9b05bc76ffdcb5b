/*
 * Builds the panels that stand over the running scene, and the text and buttons on them.
 * openOverlay makes the panel, sets it to swallow touches and keys and adds it to the scene;
 * callers then fill it through the addOverlay functions, give it a back action if they want one,
 * and end it with closeOverlay. The scene graph owns the panel, so the pointers handed out are
 * good only while something still holds the node.
 */
#include "game/desktop/DesktopOverlay.h"

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scene.h"
#include "engine/ui/LayerColor.h"
#include "engine/ui/WebView.h"
#include "engine/ui/Widget.h"

namespace bridge::desktop {
namespace {

constexpr char kFont[] = "hiragino_std_w5.otf";
constexpr float kButtonFontSize = 30;
const vl::Size kButtonSize(220, 80);
const vl::Color3B kButtonColor(70, 70, 80);
const vl::Color3B kButtonPressedColor(120, 120, 140);

// A rectangle with a title that takes the whole rectangle as its touch area.
class PanelButton : public vl::Widget {
  public:
    bool init() {
        setAnchorPoint(vl::Vec2(0.5f, 0.5f));
        setContentSize(kButtonSize);
        setTouchEnabled(true);
        // The fill lies at -1 and the title at 1, so a colour change on press never covers the
        // text.
        fill_ = vl::LayerColor::create(vl::Color4B(kButtonColor, 255), kButtonSize.width, kButtonSize.height);
        addChild(fill_, -1);
        return true;
    }
    // Each call adds another label, so it is meant to be called once per button.
    void setTitle(const std::string& text) {
        vl::Label* title = vl::Label::createWithTTF(text, kFont, kButtonFontSize);
        title->setPosition(kButtonSize.width / 2, kButtonSize.height / 2);
        addChild(title, 1);
    }

  protected:
    void onPressStateChanged() override {
        fill_->setColor(isHighlighted() ? kButtonPressedColor : kButtonColor);
    }

  private:
    vl::LayerColor* fill_ = nullptr;
};

// The phone shows these panels over the game: the back key goes to them and never to the screen
// under them, which would otherwise close its dialog or end the game while a video plays.
class OverlayPanel : public vl::PageCover {
  public:
    // Empty until setOverlayBack is called; the back key is then swallowed without effect.
    std::function<void()> onBack;
};

void takeKeys(OverlayPanel* overlay) {
    auto* listener = vl::EventListenerKeyboard::create();
    // Presses are stopped as well as releases, or the screen below would see half of a key stroke.
    listener->onKeyPressed = [](vl::KeyCode, vl::Event* event) { event->stopPropagation(); };
    listener->onKeyReleased = [overlay](vl::KeyCode code, vl::Event* event) {
        event->stopPropagation();
        if (code != vl::KeyCode::Back || !overlay->onBack) return;
        // The action usually closes the panel, so a reference holds it until the action has
        // returned.
        vl::RefPtr<vl::Node> keep(overlay);
        // Run from a copy, since the action may replace or destroy `onBack` while it is still
        // running.
        std::function<void()> back = overlay->onBack;
        back();
    };
    vl::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                              overlay);
}

}  // namespace

vl::Size overlaySize() {
    return vl::Director::getInstance()->getVisibleSize();
}

vl::Node* openOverlay(const std::string& name, const vl::Color4B& background, const vl::Color4B& pageShade) {
    vl::Scene* scene = vl::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    // The old panel goes first, so a lookup by this name finds one panel at most.
    scene->removeChildByName(name, true);
    const vl::Size size = overlaySize();
    // The fill is a child: opacity passes down to children, and the text must stay opaque.
    auto* overlay = vl::make<OverlayPanel>();
    overlay->setShade(pageShade);
    overlay->setContentSize(size);
    overlay->addChild(vl::LayerColor::create(background, size.width, size.height), -1);
    // With the panel at the visible origin, its children can use coordinates that start at 0,0 in
    // the visible corner.
    overlay->setPosition(vl::Director::getInstance()->getVisibleOrigin());
    vl::Director::getInstance()->getEventDispatcher()->addTouchSwallower(overlay);
    takeKeys(overlay);
    scene->addChild(overlay, kOverlayZOrder, name);
    return overlay;
}

vl::Label* addOverlayText(vl::Node* overlay, const std::string& text, float fontSize, vl::Vec2 position) {
    vl::Label* label = vl::Label::createWithTTF(text, kFont, fontSize);
    label->setHorizontalAlignment(vl::TextHAlignment::CENTER);
    label->setPosition(position);
    overlay->addChild(label, 1);
    return label;
}

vl::Node* addOverlayButton(vl::Node* overlay, const std::string& name, const std::string& title,
                           vl::Vec2 position, std::function<void()> onRelease) {
    auto* button = vl::makeInit<PanelButton>();
    button->setName(name);
    button->setTitle(title);
    button->setPosition(position);
    // `onRelease` must hold a function: calling an empty one throws.
    button->addClickEventListener([onRelease](vl::Ref*) { onRelease(); });
    overlay->addChild(button, 2);
    return button;
}

void setOverlayBack(vl::Node* overlay, std::function<void()> onBack) {
    // A node that did not come from openOverlay is ignored.
    if (auto* panel = dynamic_cast<OverlayPanel*>(overlay)) panel->onBack = std::move(onBack);
}

void closeOverlay(vl::Node* overlay) {
    // The parent test makes a second close do nothing, provided the caller's pointer still refers
    // to a live node.
    if (overlay && overlay->getParent()) overlay->removeFromParent();
}

}  // namespace bridge::desktop
