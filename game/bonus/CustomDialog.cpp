#include "game/bonus/CustomDialog.h"

#include <algorithm>

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"

namespace {

const char* const kFrameImage = "dialog_empty_common_s.png";
const char* const kFontFile = "hiragino_std_w5.otf";
constexpr float kFontSize = 28;
constexpr float kMessageSideMargin = 100;     // the message wraps within the frame width less this
constexpr float kMessageBelowFrameTop = 130;  // the message's centre, below the frame's top edge
constexpr float kButtonGap = 30;              // between the two buttons of a pair
const vl::Color4B kMessageColor(60, 140, 239, 255);

struct ButtonLook {
    const char* name;
    const char* normal;
    const char* pressed;
};
const ButtonLook kOK{CustomDialog::kOKButtonName, "dialog_ok_btn.png", "dialog_ok_btn_tap.png"};
const ButtonLook kCancel{CustomDialog::kCancelButtonName, "dialog_cancel_btn.png",
                         "dialog_cancel_btn_tap.png"};
const ButtonLook kPlay{CustomDialog::kPlayButtonName, "dialog_move_btn.png", "dialog_move_btn_tap.png"};
const ButtonLook kReview{CustomDialog::kReviewButtonName, "dialog_review_btn.png",
                         "dialog_review_btn_tap.png"};

vl::Size visibleSize() {
    return vl::Director::getInstance()->getVisibleSize();
}

// Calls the callback with `result`, then closes the dialog this button belongs to. Only that
// dialog: another one shown by the callback, or one stacked on the same parent, stays.
void closeWith(vl::Node* parent, vl::Node* dialog, const DialogCallback& callback, DialogResult result) {
    vl::RefPtr<vl::Node> keepParent(parent);
    vl::RefPtr<vl::Node> keepDialog(dialog);
    if (callback) callback(result);
    if (dialog->getParent() == parent) parent->removeChild(dialog, true);
}

vl::Button* addButton(vl::Node* parent, vl::Node* dialog, const ButtonLook& look,
                      const DialogCallback& callback, DialogResult result) {
    vl::Button* button = vl::Button::create();
    button->setTouchEnabled(true);
    button->loadTextures(look.normal, look.pressed);
    button->setAnchorPoint(vl::Vec2(0.5f, 0.5f));
    button->setName(look.name);
    // Raw pointers: the button lives inside the dialog, which lives on the parent, so both outlive
    // every touch the button receives.
    button->addTouchEventListener(
        [parent, dialog, callback, result](vl::Ref*, vl::Widget::TouchEventType type) {
            if (type == vl::Widget::TouchEventType::ENDED) closeWith(parent, dialog, callback, result);
        });
    dialog->addChild(button);
    return button;
}

void placeSingle(vl::Button* button) {
    const vl::Size window = visibleSize();
    button->setPosition(window.width / 2, window.height / 2 - button->getContentSize().height);
}

void placePair(vl::Button* left, vl::Button* right) {
    const vl::Size window = visibleSize();
    const vl::Size l = left->getContentSize(), r = right->getContentSize();
    left->setPosition(window.width / 2 - l.width / 2 - kButtonGap / 2, window.height / 2 - l.height);
    right->setPosition(window.width / 2 + r.width / 2 + kButtonGap / 2, window.height / 2 - r.height);
}

void addPair(vl::Node* parent, vl::Node* dialog, const DialogCallback& callback, const ButtonLook& right) {
    vl::Button* cancel = addButton(parent, dialog, kCancel, callback, DialogResult::Cancel);
    vl::Button* accept = addButton(parent, dialog, right, callback, DialogResult::OK);
    placePair(cancel, accept);
}

// Claims every touch that reaches the dialog, so nothing under it reacts; its buttons, drawn above,
// are asked first.
void swallowTouches(vl::Node* dialog) {
    auto* listener = vl::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](vl::Touch*, vl::Event*) { return true; };
    listener->onTouchEnded = [](vl::Touch*, vl::Event*) {};
    vl::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                              dialog);
}

}  // namespace

CustomDialog* CustomDialog::getInstance() {
    static CustomDialog instance;
    return &instance;
}

void CustomDialog::showCustomDialog(vl::Node* parent, const std::string& text, DialogButtonType kind,
                                    const DialogCallback& callback) {
    if (!parent) return;
    const vl::Size window = visibleSize();
    vl::Node* dialog = vl::Node::create();

    vl::Sprite* frame = vl::Sprite::create(kFrameImage);
    frame->setName(kFrameName);
    dialog->setContentSize(frame->getContentSize());
    frame->setPosition(window.width / 2, window.height / 2);
    dialog->addChild(frame);

    vl::Label* message =
        vl::Label::createWithTTF(vl::TTFConfig(kFontFile, kFontSize), text, vl::TextHAlignment::LEFT, 0);
    message->setName(kMessageName);
    // Only the width is bounded, so long text wraps and grows around the label's centre. A frame
    // image that could not be read leaves the text unwrapped rather than squeezed to nothing.
    const float wrapWidth = std::max(0.0f, frame->getContentSize().width - kMessageSideMargin);
    message->setDimensions(wrapWidth, message->getDimensions().height);
    message->setTextColor(kMessageColor);
    message->setHorizontalAlignment(vl::TextHAlignment::CENTER);
    message->setPosition(window.width / 2, frame->getBoundingBox().getMaxY() - kMessageBelowFrameTop);
    dialog->addChild(message);

    switch (static_cast<int>(kind)) {
        case static_cast<int>(DialogButtonType::OK):
            createButtonOK(parent, dialog, callback);
            break;
        case static_cast<int>(DialogButtonType::OKCancel):
            createButtonOKCancel(parent, dialog, callback);
            break;
        case static_cast<int>(DialogButtonType::ReviewCancel):
            createButtonReviewCancel(parent, dialog, callback);
            break;
        default:
            createButtonPlayCancel(parent, dialog, callback);
            break;
    }

    swallowTouches(dialog);
    parent->addChild(dialog, kDialogZOrder, kDialogName);
}

void CustomDialog::createButtonOK(vl::Node* parent, vl::Node* dialog, const DialogCallback& callback) {
    placeSingle(addButton(parent, dialog, kOK, callback, DialogResult::OK));
}

void CustomDialog::createButtonOKCancel(vl::Node* parent, vl::Node* dialog, const DialogCallback& callback) {
    addPair(parent, dialog, callback, kOK);
}

void CustomDialog::createButtonPlayCancel(vl::Node* parent, vl::Node* dialog,
                                          const DialogCallback& callback) {
    addPair(parent, dialog, callback, kPlay);
}

void CustomDialog::createButtonReviewCancel(vl::Node* parent, vl::Node* dialog,
                                            const DialogCallback& callback) {
    addPair(parent, dialog, callback, kReview);
}
