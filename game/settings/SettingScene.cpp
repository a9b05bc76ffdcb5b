#include "game/settings/SettingScene.h"

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Log.h"
#include "engine/services/Settings.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "game/ads/AdManager.h"
#include "game/bonus/Bonus.h"
#include "game/bonus/CustomDialog.h"
#include "game/screens/ScreenLook.h"
#include "game/settings/WebViewScene.h"
#include "game/shell/Analytics.h"
#include "game/shell/SoundManager.h"
#include "game/shell/UserData.h"

namespace {

constexpr float kButtonVolume = 0.75f;
constexpr float kMenuGap = 15;
const vl::Size kCodeFieldSize(500, 60);
constexpr float kCodeFontSize = 20;
constexpr float kCodeTitleSize = 31;
constexpr const char* kCodePlaceholder = "コードを入力";

bool released(vl::Widget::TouchEventType type) {
    return type == vl::Widget::TouchEventType::ENDED;
}

vl::Size window() {
    return vl::Director::getInstance()->getVisibleSize();
}

vl::EventDispatcher* events() {
    return vl::Director::getInstance()->getEventDispatcher();
}

void swallowEveryTouch(vl::Node* node) {
    auto* touches = vl::EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [](vl::Touch*, vl::Event*) { return true; };
    events()->addEventListenerWithSceneGraphPriority(touches, node);
}

void message(vl::Node* parent, const char* text) {
    CustomDialog::getInstance()->showCustomDialog(parent, text, DialogButtonType::OK, nullptr);
}

}  // namespace

SettingScene* SettingScene::create() {
    auto* scene = new SettingScene();
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool SettingScene::init() {
    if (!vl::Scene::init()) return false;
    Analytics::sendScreenName(kScreenName);
    auto* keys = vl::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](vl::KeyCode code, vl::Event* event) { onKeyReleased(code, event); };
    events()->addEventListenerWithSceneGraphPriority(keys, this);

    vl::Sprite* frame = ScreenLook::addBackgroundAndFrame(this, 0);
    vl::Button* home = createSceneEndButton();
    home->setPosition(ScreenLook::homeButtonPosition(frame->getBoundingBox()));
    addChild(home, 0, kHomeButtonName);
    addMenu();
    return true;
}

std::vector<std::string> SettingScene::giftCodes() {
    std::vector<std::string> codes;
    for (int i = 1; i <= kGiftCodeCount; ++i)
        codes.push_back(vl::Settings::getInstance().getString("gift_code_" + std::to_string(i)));
    return codes;
}

vl::Button* SettingScene::createSceneEndButton() {
    return ScreenLook::createHomeButton([](vl::Ref*) {
        SoundManager::getInstance()->playSE(SoundManager::ButtonBackSE, kButtonVolume);
        vl::Director::getInstance()->popScene();
    });
}

vl::Button* SettingScene::createSettingCellButton(const std::string& normal, const std::string& pressed,
                                                  const vl::Widget::TouchCallback& handler) {
    vl::Button* button = vl::Button::create(normal, pressed);
    button->setTouchEnabled(true);
    button->setAnchorPoint(vl::Vec2(0.5f, 0.5f));
    button->addTouchEventListener(handler);
    return button;
}

// The buttons stack from the bottom up, each placed from the box of the one below it.
void SettingScene::addMenu() {
    using Type = vl::Widget::TouchEventType;
    vl::Button* staff =
        createSettingCellButton("btn_set_staff.png", "btn_set_staff_tap.png",
                                [this](vl::Ref* sender, Type type) { onClickStaffRoll(sender, type); });
    vl::Button* share =
        createSettingCellButton("btn_set_share.png", "btn_set_share_tap.png",
                                [this](vl::Ref* sender, Type type) { onClickShare(sender, type); });
    vl::Button* code =
        createSettingCellButton("btn_set_cord.png", "btn_set_cord_tap.png",
                                [this](vl::Ref* sender, Type type) { onClickInputCode(sender, type); });
    const vl::Size cell = staff->getContentSize();
    staff->setPosition(cell.width / 2, cell.height / 2);
    share->setPosition(share->getContentSize().width / 2,
                       staff->getBoundingBox().getMaxY() + share->getContentSize().height / 2 + kMenuGap);
    code->setPosition(code->getContentSize().width / 2,
                      share->getBoundingBox().getMaxY() + code->getContentSize().height / 2 + kMenuGap);

    const bool withCode = !AdManager::getInstance()->isCamouflage();
    const int rows = withCode ? 3 : 2;
    vl::Node* menu = vl::Node::create();
    menu->setAnchorPoint(vl::Vec2(0.5f, 0.5f));
    menu->setContentSize(vl::Size(cell.width, rows * (cell.height + kMenuGap)));
    menu->setPosition(window().width / 2, window().height / 2);
    menu->addChild(staff, 0, kStaffRollButtonName);
    menu->addChild(share, 0, kShareButtonName);
    if (withCode) menu->addChild(code, 0, kGiftCodeButtonName);
    addChild(menu, 0, kMenuName);
}

void SettingScene::onClickStaffRoll(vl::Ref*, vl::Widget::TouchEventType type) {
    if (!released(type)) return;
    const std::string url = vl::Settings::getInstance().getString("server_base") + kStaffRollPath;
    if (WebViewScene* page = WebViewScene::createWithUrl(kStaffRollTitle, url))
        vl::Director::getInstance()->pushScene(page);
}

void SettingScene::onClickShare(vl::Ref*, vl::Widget::TouchEventType type) {
    if (released(type)) shareOnTwitter();
}

void SettingScene::shareOnTwitter() {
    vl::log(vl::LogLevel::Info, "later", "share on Twitter: not there yet");
}

void SettingScene::onClickInputCode(vl::Ref*, vl::Widget::TouchEventType type) {
    if (released(type) && !getChildByName(kCodeDialogName)) showCodeDialog();
}

void SettingScene::showCodeDialog() {
    using Type = vl::Widget::TouchEventType;
    const vl::Size w = window();
    vl::Node* dialog = vl::Layer::create();
    dialog->setContentSize(w);

    vl::Sprite* panel = vl::Sprite::create("dialog_empty_common_s2.png");
    panel->setPosition(w.width / 2, w.height / 2 + 15);
    dialog->addChild(panel);
    const vl::Rect box = panel->getBoundingBox();

    vl::Label* title = vl::Label::createWithTTF(kCodeDialogTitle, ScreenLook::kFont, kCodeTitleSize,
                                                vl::Size(), vl::TextHAlignment::CENTER);
    title->setColor(vl::Color3B(255, 255, 255));
    title->setPosition(box.getMidX(), box.getMaxY() - 40);
    dialog->addChild(title);

    // The field lies on its stretched frame picture.
    vl::ImageView* fieldFrame = vl::ImageView::create("dialog_code.png");
    fieldFrame->setContentSize(kCodeFieldSize);
    fieldFrame->setPosition(w.width / 2, w.height / 2 + 50);
    dialog->addChild(fieldFrame);
    vl::TextField* field =
        vl::TextField::create(kCodePlaceholder, ScreenLook::kFont, kCodeFontSize, kCodeFieldSize);
    field->setAnchorPoint(vl::Vec2(0.5f, 0.5f));
    field->setPosition(fieldFrame->getPosition());
    field->setTextColor(vl::Color4B(255, 255, 255, 255));
    field->setPlaceHolderColor(vl::Color4B(255, 255, 255, 255));
    field->setReturnKeyType(vl::ReturnKeyType::DONE);
    field->setDelegate(this);
    dialog->addChild(field, 1, kCodeFieldName);

    vl::Button* cancel = createSettingCellButton("dialog_cancel_btn.png", "dialog_cancel_btn_tap.png",
                                                 [this](vl::Ref*, Type type) {
                                                     if (released(type)) removeChildByName(kCodeDialogName);
                                                 });
    const vl::Size cancelSize = cancel->getContentSize();
    cancel->setPosition(w.width / 2 - cancelSize.width / 2 - 15, box.getMinY() + cancelSize.height);
    dialog->addChild(cancel, 1, kCodeCancelName);

    vl::Button* ok = createSettingCellButton("dialog_ok_btn.png", "dialog_ok_btn_tap.png",
                                             [this, field](vl::Ref*, Type type) {
                                                 if (released(type)) inputCodeCheck(field->getString());
                                             });
    const vl::Size okSize = ok->getContentSize();
    ok->setPosition(w.width / 2 + okSize.width / 2 + 15, box.getMinY() + okSize.height);
    dialog->addChild(ok, 1, kCodeOkName);

    swallowEveryTouch(dialog);
    addChild(dialog, 0, kCodeDialogName);
}

bool SettingScene::checkGiftCodeInputEnable(const std::string& code) const {
    if (UserData::getInstance()->getGiftCodeInputCode().empty()) return true;
    for (const std::string& configured : giftCodes())
        // A code missing from the settings matches nothing, not even an empty field.
        if (!configured.empty() && configured == code) return false;
    return true;
}

void SettingScene::inputCodeCheck(const std::string& code) {
    if (!checkGiftCodeInputEnable(code)) {
        message(this, kAlreadyUsed);  // the code dialog stays for another try
        return;
    }
    const std::string first = giftCodes().front();
    // Holds the field that called: the dialog goes at the end.
    vl::RefPtr<vl::Node> dialog(getChildByName(kCodeDialogName));
    if (!first.empty() && code == first) {
        UserData::getInstance()->setGiftCodeInputCode(code);
        Bonus::successBouns(this, Bonus::kHeartTap2, nullptr, true);
    } else {
        message(this, kWrongCode);
    }
    removeChildByName(kCodeDialogName);
}

void SettingScene::onKeyReleased(vl::KeyCode code, vl::Event*) {
    if (code != vl::KeyCode::Back) return;
    if (getChildByName(kCodeDialogName))
        removeChildByName(kCodeDialogName);
    else
        vl::Director::getInstance()->popScene();
}
