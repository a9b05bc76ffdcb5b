/*
 * Builds a message dialog as a tree of nodes and hands it to the caller's node. showCustomDialog
 * adds the frame, hangs the message from the frame's top edge, then lets the kind pick one of the
 * createButton methods. Those go through addButton to addDialogButton, whose release handler runs
 * the callback and removes the dialog. Children are placed by window coordinates, and the finished
 * tree joins the parent last. The singleton has no fields, so what a dialog needs later lives in
 * its nodes and in the buttons' listeners.
 */
#include "game/bonus/CustomDialog.h"

#include <algorithm>

#include "engine/core/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "game/bonus/DialogParts.h"

namespace {

const char* const kFrameImage = "dialog_empty_common_s.png";
const char* const kFontFile = "hiragino_std_w5.otf";
constexpr float kFontSize = 28;
constexpr float kMessageSideMargin = 100;     // the message wraps within the frame width less this
constexpr float kMessageBelowFrameTop = 130;  // the message's centre, below the frame's top edge
constexpr float kButtonGap = 30;              // between the two buttons of a pair
const vl::Color4B kMessageColor(60, 140, 239, 255);

// The node name and the two images, released and pressed, that tell one button from another;
// placing and behaviour are shared.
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

// Unpacks a look for the shared builder. The button comes back as a child of the dialog but
// without a position, so a place function must follow.
vl::Button* addButton(vl::Node* parent, vl::Node* dialog, const ButtonLook& look,
                      const DialogCallback& callback, DialogResult result) {
    return addDialogButton(parent, dialog, look.name, look.normal, look.pressed, callback, result);
}

// Centres the button one full button height below the window's middle: in a window 1136 high, a
// button 80 high gets y = 568 - 80 = 488.
void placeSingle(vl::Button* button) {
    const vl::Size window = visibleSize();
    button->setPosition(window.width / 2, window.height / 2 - button->getContentSize().height);
}

// Keeps kButtonGap centred on the window's middle even when the widths differ. With a window 640
// wide and buttons 200 wide, the centres fall at 205 and 435, so the inner edges at 305 and 335
// lie 30 apart.
void placePair(vl::Button* left, vl::Button* right) {
    const vl::Size window = visibleSize();
    const vl::Size l = left->getContentSize(), r = right->getContentSize();
    left->setPosition(window.width / 2 - l.width / 2 - kButtonGap / 2, window.height / 2 - l.height);
    right->setPosition(window.width / 2 + r.width / 2 + kButtonGap / 2, window.height / 2 - r.height);
}

// The right button reports OK whatever its look, so a callback cannot tell Play or Review from a
// plain OK; the caller has to know which kind it asked for.
void addPair(vl::Node* parent, vl::Node* dialog, const DialogCallback& callback, const ButtonLook& right) {
    vl::Button* cancel = addButton(parent, dialog, kCancel, callback, DialogResult::Cancel);
    vl::Button* accept = addButton(parent, dialog, right, callback, DialogResult::OK);
    placePair(cancel, accept);
}

}  // namespace

// Created at the first call and kept until the program ends; callers must not delete it.
CustomDialog* CustomDialog::getInstance() {
    static CustomDialog instance;
    return &instance;
}

void CustomDialog::showCustomDialog(vl::Node* parent, const std::string& text, DialogButtonType kind,
                                    const DialogCallback& callback) {
    // Without a parent nothing is shown and the callback is never called.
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
    // A frame 600 wide wraps the text at 500; one of 100 or less gives 0.
    message->setDimensions(wrapWidth, message->getDimensions().height);
    message->setTextColor(kMessageColor);
    message->setHorizontalAlignment(vl::TextHAlignment::CENTER);
    // Reads the frame's box after the frame was placed, since the box moves with it: a top edge at
    // 768 puts the message's centre at 638.
    message->setPosition(window.width / 2, frame->getBoundingBox().getMaxY() - kMessageBelowFrameTop);
    dialog->addChild(message);

    // PlayCancel has no case of its own: its value 2 and a number outside the enum, such as 7,
    // both end in the default.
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

    vl::Director::getInstance()->getEventDispatcher()->addTouchSwallower(dialog);
    // No check is made for a dialog already on the parent: a second call stacks another under the
    // same name and z-order, and each one's buttons close their own.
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
