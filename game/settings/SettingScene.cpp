/*
 * Builds a screen with a home button and a centred menu, and runs a gift-code dialog on top of it.
 * init() creates the fixed nodes; after that, control comes in through the touch handlers and the
 * back key. No field records whether the dialog or a message is open: both are looked up as named
 * children, so the name given at creation has to match the one searched for and removed. An
 * entered code is compared with the configured codes and with what UserData has stored before a
 * bonus is given.
 */
#include "game/settings/SettingScene.h"

#include "engine/core/Director.h"
#include "engine/services/Settings.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "game/ads/AdManager.h"
#include "game/bonus/Bonus.h"
#include "game/bonus/CustomDialog.h"
#include "game/bonus/ShareUtils.h"
#include "game/screens/ScreenLook.h"
#include "game/settings/WebViewScene.h"
#include "game/shell/Analytics.h"
#include "game/shell/SoundManager.h"
#include "game/shell/UserData.h"

namespace {

constexpr float kButtonVolume = 0.75f;
constexpr float kMenuSpacing = 15;
constexpr float kCodeTitleFontSize = 31;
constexpr float kCodeTitleBelowPanelTop = 40;
constexpr float kCodeFontSize = 20;
const vl::Size kCodeFieldSize(500, 60);
// The text starts this far inside the field's picture, as on a phone's input box.
constexpr float kCodeTextInset = 20;
constexpr float kCodeFieldAboveCentre = 50;
constexpr float kPanelAboveCentre = 15;
constexpr float kDialogButtonGap = 15;
const vl::Color4B kWhite(255, 255, 255, 255);

// Touch handlers are passed the type of the event; acting on the release alone keeps one tap from
// running an action more than once.
bool released(vl::Widget::TouchEventType type) {
    return type == vl::Widget::TouchEventType::ENDED;
}

vl::Size windowSize() {
    return vl::Director::getInstance()->getVisibleSize();
}

vl::EventDispatcher* dispatcher() {
    return vl::Director::getInstance()->getEventDispatcher();
}

}  // namespace

SettingScene* SettingScene::create() {
    auto* scene = new SettingScene();
    // The scene joins the autorelease pool only after init() has succeeded, so a failed one is
    // deleted directly and the caller gets nullptr.
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

std::vector<std::string> SettingScene::giftCodes() {
    std::vector<std::string> codes;
    // Setting names count from 1, so the code numbered i sits at index i - 1. Empty values stay in
    // the list: dropping them would move another code to the front, and the front one is the code
    // that grants the bonus.
    for (int i = 1; i <= kGiftCodeCount; ++i)
        codes.push_back(vl::Settings::getInstance().getString(kGiftCodeSettingPrefix + std::to_string(i)));
    return codes;
}

bool SettingScene::init() {
    if (!Scene::init()) return false;
    Analytics::sendScreenName(kScreenName);
    registerKeyListener();
    // The frame comes before the home button, whose position is derived from the frame's bounding
    // box.
    vl::Sprite* frame = ScreenLook::addBackgroundAndFrame(this, 0);
    vl::Button* home = createSceneEndButton();
    home->setPosition(ScreenLook::homeButtonPosition(frame->getBoundingBox()));
    addChild(home, 0, kHomeButtonName);
    buildMenu();
    return true;
}

// From the bottom up: staff roll, share and, unless camouflaged, the gift code, 15 apart; the menu
// node is as tall as its rows and sits in the middle of the window.
void SettingScene::buildMenu() {
    using Type = vl::Widget::TouchEventType;
    vl::Button* staff = createSettingCellButton("btn_set_staff.png", "btn_set_staff_tap.png",
                                                [this](vl::Ref* s, Type t) { onClickStaffRoll(s, t); });
    vl::Button* share = createSettingCellButton("btn_set_share.png", "btn_set_share_tap.png",
                                                [this](vl::Ref* s, Type t) { onClickShare(s, t); });
    vl::Button* code = createSettingCellButton("btn_set_cord.png", "btn_set_cord_tap.png",
                                               [this](vl::Ref* s, Type t) { onClickInputCode(s, t); });
    // Read once, so the menu's height and the rows added to it always agree.
    const bool withCode = !AdManager::getInstance()->isCamouflage();

    const vl::Size cell = staff->getContentSize();
    const int rows = withCode ? 3 : 2;
    auto* menu = vl::Node::create();
    menu->setAnchorPoint(vl::Vec2(0.5f, 0.5f));
    // Each row brings its gap along, the top one included: three cells 100 tall give a height of
    // 345, with the top row ending at 330.
    menu->setContentSize(vl::Size(cell.width, rows * (cell.height + kMenuSpacing)));
    const vl::Size window = windowSize();
    menu->setPosition(window.width / 2, window.height / 2);

    float rowBottom = 0;  // the first row sits on the menu's bottom edge, the others 15 above the last
    // All three buttons are placed, even when the code button is not added below. It is last in
    // the list, so leaving it out does not shift the other two.
    for (vl::Button* button : {staff, share, code}) {
        const vl::Size size = button->getContentSize();
        // Buttons are anchored at their centre, hence the half sizes. With cells 100 tall the
        // second row starts at 115 and its centre is at 165.
        button->setPosition(size.width / 2, rowBottom + size.height / 2);
        rowBottom += size.height + kMenuSpacing;
    }
    menu->addChild(staff, 0, kStaffRollButtonName);
    menu->addChild(share, 0, kShareButtonName);
    if (withCode) menu->addChild(code, 0, kGiftCodeButtonName);
    addChild(menu, 0, kMenuName);
}

vl::Button* SettingScene::createSceneEndButton() {
    return ScreenLook::createHomeButton([this](vl::Ref*) {
        // The sound depends on leave() returning true, so a click that does not close the screen
        // stays silent.
        if (leave()) SoundManager::getInstance()->playSE(SoundManager::ButtonBackSE, kButtonVolume);
    });
}

// Also makes the dialog's buttons. The centre anchor is what the callers' position sums assume,
// and the handler gets the raw event type, so it has to filter with released().
vl::Button* SettingScene::createSettingCellButton(const std::string& normal, const std::string& pressed,
                                                  const vl::Widget::TouchCallback& handler) {
    vl::Button* button = vl::Button::create(normal, pressed);
    button->setTouchEnabled(true);
    button->setAnchorPoint(vl::Vec2(0.5f, 0.5f));
    button->addTouchEventListener(handler);
    return button;
}

void SettingScene::onClickStaffRoll(vl::Ref* /*sender*/, vl::Widget::TouchEventType type) {
    if (released(type)) WebViewScene::pushStaffRoll();
}

// The settings screen grants nothing for a share.
void SettingScene::onClickShare(vl::Ref* /*sender*/, vl::Widget::TouchEventType type) {
    if (released(type)) ShareUtils::shareOnTwitter([](IncentiveResult) {});
}

void SettingScene::onClickInputCode(vl::Ref* /*sender*/, vl::Widget::TouchEventType type) {
    // The name check allows one dialog at a time; closeCodeDialog() finds it by that name alone.
    if (released(type) && !getChildByName(kCodeDialogName)) showCodeDialog();
}

void SettingScene::showCodeDialog() {
    const vl::Size window = windowSize();
    const float w = window.width, h = window.height;
    // Everything in the dialog hangs under this one layer, so removing the layer takes the whole
    // dialog away.
    auto* layer = vl::Node::create();
    layer->setContentSize(window);

    auto* panel = vl::Sprite::create("dialog_empty_common_s2.png");
    panel->setPosition(w / 2, h / 2 + kPanelAboveCentre);
    layer->addChild(panel, 0, kCodePanelName);
    // Taken after the panel has been positioned, because the title and both buttons are placed
    // from its edges.
    const vl::Rect panelBox = panel->getBoundingBox();

    auto* title = vl::Label::createWithTTF(kCodeTitle, ScreenLook::kFont, kCodeTitleFontSize, vl::Size(),
                                           vl::TextHAlignment::CENTER);
    title->setTextColor(kWhite);
    title->setPosition(panelBox.getMidX(), panelBox.getMaxY() - kCodeTitleBelowPanelTop);
    layer->addChild(title, 0, kCodeTitleName);

    // The field's box is the stretched picture; the field itself lies over it.
    auto* box = vl::ImageView::create("dialog_code.png");
    box->setContentSize(kCodeFieldSize);
    box->setPosition(w / 2, h / 2 + kCodeFieldAboveCentre);
    layer->addChild(box, 0);
    // The text area is 500 - 2 * 20 = 460 wide and shares the picture's centre, which leaves 20
    // free on each side.
    vl::TextField* field =
        vl::TextField::create("コードを入力", ScreenLook::kFont, kCodeFontSize,
                              vl::Size(kCodeFieldSize.width - 2 * kCodeTextInset, kCodeFieldSize.height));
    field->setAnchorPoint(vl::Vec2(0.5f, 0.5f));
    field->setPosition(box->getPosition());
    field->setTextColor(kWhite);
    field->setPlaceHolderColor(kWhite);
    field->setReturnKeyType(vl::ReturnKeyType::DONE);
    field->setMaxLength(kCodeMaxCharacters);
    field->setDelegate(this);
    layer->addChild(field, 0, kCodeFieldName);

    using Type = vl::Widget::TouchEventType;
    vl::Button* cancel = createSettingCellButton("dialog_cancel_btn.png", "dialog_cancel_btn_tap.png",
                                                 [this](vl::Ref*, Type type) {
                                                     if (released(type)) closeCodeDialog();
                                                 });
    const vl::Size cancelSize = cancel->getContentSize();
    // Cancel ends 15 left of the window's centre and OK starts 15 right of it, so they stand 30
    // apart. A centre one button height above the panel's bottom leaves half a height free below
    // the button.
    cancel->setPosition(w / 2 - cancelSize.width / 2 - kDialogButtonGap,
                        panelBox.getMinY() + cancelSize.height);
    layer->addChild(cancel, 0, kCodeCancelName);

    // The handler keeps a plain pointer to the field. Both belong to the same layer, so they have
    // to be removed together, as closeCodeDialog() does.
    vl::Button* ok = createSettingCellButton("dialog_ok_btn.png", "dialog_ok_btn_tap.png",
                                             [this, field](vl::Ref*, Type type) {
                                                 if (released(type)) inputCodeCheck(field->getString());
                                             });
    const vl::Size okSize = ok->getContentSize();
    ok->setPosition(w / 2 + okSize.width / 2 + kDialogButtonGap, panelBox.getMinY() + okSize.height);
    layer->addChild(ok, 0, kCodeOKName);

    // Nothing under the dialog can be tapped while it is open.
    dispatcher()->addTouchSwallower(layer);

    addChild(layer, 0, kCodeDialogName);
}

void SettingScene::closeCodeDialog() {
    removeChildByName(kCodeDialogName);
}

bool SettingScene::checkGiftCodeInputEnable(const std::string& code) {
    // As long as no code has been spent, nothing is refused here, and a wrong code is left to
    // inputCodeCheck().
    if (UserData::getInstance()->getGiftCodeInputCode().empty()) return true;
    // Once one code has been spent, every configured code is refused, not just that one. With A
    // and B configured and A spent, both give false, while an unknown code gives true and ends as
    // a wrong code. Empty settings are skipped, so an empty input is not reported as used.
    for (const std::string& configured : giftCodes())
        if (!configured.empty() && code == configured) return false;
    return true;
}

void SettingScene::inputCodeCheck(const std::string& code) {
    CustomDialog* dialogs = CustomDialog::getInstance();
    if (!checkGiftCodeInputEnable(code)) {
        dialogs->showCustomDialog(this, kUsedCodeText, DialogButtonType::OK, {});
        // Returns with the gift-code dialog still open, unlike the other two outcomes, which close
        // it.
        return;
    }
    // Only the first configured code grants the bonus; the others matter just for the check above.
    // The test for empty keeps an empty input from matching a code that is not set.
    const std::string grantingCode = giftCodes().front();
    if (!grantingCode.empty() && code == grantingCode) {
        // The code is spent only with its bonus, and the bonus is given only with the spent code.
        UserData::Transaction whole;
        UserData::getInstance()->setGiftCodeInputCode(code);
        Bonus::successBouns(this, Bonus::kHeartTap2, {}, true);
    } else {
        dialogs->showCustomDialog(this, kWrongCodeText, DialogButtonType::OK, {});
    }
    // Closing comes after the last use of `code`, whose text is read from a field inside the
    // dialog.
    closeCodeDialog();
}

void SettingScene::registerKeyListener() {
    auto* keys = vl::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](vl::KeyCode code, vl::Event* event) { onKeyReleased(code, event); };
    dispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
}

// The back key closes what is on top: a message, then the gift-code dialog, then the screen.
void SettingScene::onKeyReleased(vl::KeyCode code, vl::Event* /*event*/) {
    if (code != vl::KeyCode::Back) return;
    // Each press closes one thing. After a used code both the message and the dialog are open, so
    // it takes three presses to leave the screen.
    if (getChildByName(CustomDialog::kDialogName)) {
        removeChildByName(CustomDialog::kDialogName);
    } else if (getChildByName(kCodeDialogName)) {
        closeCodeDialog();
    } else {
        // The result is ignored: the back key leaves without the sound the home button plays.
        leave();
    }
}

bool SettingScene::leave() {
    // Passes on popScene()'s answer, which the home button needs to decide about its sound.
    return vl::Director::getInstance()->popScene(*this);
}
