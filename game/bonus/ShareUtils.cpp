/*
 * Lays out the share offer and forwards share requests to the channels. showShareDialog works from
 * top to bottom: the frame is centred, the title plate sits on its top edge, and each text or
 * button below takes its place from the box of an item already placed, so the order of these steps
 * matters. A tap on Twitter goes through shareOnTwitter to the channel, which holds the callback
 * until a report arrives. The dialog itself keeps no record of a share under way.
 */
#include "game/bonus/ShareUtils.h"

#include <string>

#include "engine/core/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "game/bonus/Facebook.h"
#include "game/bonus/ShareChannel.h"
#include "game/bonus/Twitter.h"
#include "game/shell/Analytics.h"
#include "game/shell/AppInfo.h"

namespace {

const char* const kFont = "hiragino_std_w5.otf";
const char* const kFrameImage = "dialog_empty_common_s.png";
const char* const kTitleImage = "dialog_title.png";
const char* const kBlueMark = "share_dialog_mark_blue.png";
const char* const kPinkMarkLeft = "share_dialog_mark_pink_left.png";
const char* const kPinkMarkRight = "share_dialog_mark_pink_right.png";

const vl::Color4B kTitleColor(255, 243, 123, 255);
const vl::Color4B kBlue(60, 140, 239, 255);
const vl::Color4B kOrange(255, 84, 0, 255);

constexpr float kButtonGap = 20;  // from the frame's centre line to each button's inner edge

// The label already belongs to the dialog when it is returned, but has no position yet. Callers
// must place it before they read its box to place the next item.
vl::Label* addText(vl::Node* dialog, const char* name, const std::string& text, float size,
                   const vl::Color4B& color, int z = 0) {
    vl::Label* label = vl::Label::createWithTTF(vl::TTFConfig(kFont, size), text, vl::TextHAlignment::CENTER);
    label->setName(name);
    label->setTextColor(color);
    dialog->addChild(label, z);
    return label;
}

// The anchor decides which edge of the mark touches the position: x = 0 puts its left edge there
// and x = 1 its right edge. Marks lie at z-order 2, above the title plate at 1.
vl::Sprite* addMark(vl::Node* dialog, const char* image, vl::Vec2 anchor, vl::Vec2 position) {
    vl::Sprite* mark = vl::Sprite::create(image);
    mark->setAnchorPoint(anchor);
    mark->setPosition(position);
    dialog->addChild(mark, 2);
    return mark;
}

// A button placed by its top middle, acting on release.
vl::Button* addButton(vl::Node* dialog, const char* name, const std::string& normal,
                      const std::string& pressed, const std::function<void()>& onRelease) {
    vl::Button* button = vl::Button::create();
    button->setTouchEnabled(true);
    button->loadTextures(normal, pressed);
    button->setAnchorPoint(vl::Vec2(0.5f, 1.0f));
    button->setName(name);
    button->addTouchEventListener([onRelease](vl::Ref*, vl::Widget::TouchEventType type) {
        if (type == vl::Widget::TouchEventType::ENDED) onRelease();
    });
    dialog->addChild(button);
    return button;
}

}  // namespace

void ShareUtils::showShareDialog(vl::Node* parent, const IncentiveCallback& callback) {
    // Checked before the analytics calls, so an offer that cannot be shown is not counted.
    if (!parent) return;
    Analytics::sendEvent("シェア", "シェアダイアログ表示回数", "", 0);
    Analytics::sendEventAWS("Share", "Share_Dialog_Show_Count");
    const vl::Size window = vl::Director::getInstance()->getVisibleSize();
    vl::Node* dialog = vl::Node::create();

    vl::Sprite* frame = vl::Sprite::create(kFrameImage);
    frame->setName(kFrameName);
    dialog->setContentSize(frame->getContentSize());
    frame->setPosition(window.width / 2, window.height / 2);
    dialog->addChild(frame, 0);
    const vl::Rect frameBox = frame->getBoundingBox();

    vl::Sprite* plate = vl::Sprite::create(kTitleImage);
    plate->setName(kTitlePlateName);
    // The plate's centre lies on the frame's top edge, so half of it rises above the frame.
    plate->setPosition(frameBox.getMidX(), frameBox.getMaxY());
    dialog->addChild(plate, 1);
    const vl::Rect plateBox = plate->getBoundingBox();

    // The marks are set in from the plate's ends: this one's left edge is 32 from the left end,
    // and the other's right edge is 30 from the right end.
    addMark(dialog, kBlueMark, vl::Vec2(0, 0.5f), vl::Vec2(plateBox.getMinX() + 32, plateBox.getMidY()));
    vl::Label* title = addText(dialog, kTitleName, "ストーリーボーナス", 31, kTitleColor, 2);
    title->setPosition(plateBox.getMidX(), plateBox.getMidY() - 7);
    addMark(dialog, kBlueMark, vl::Vec2(1, 0.5f), vl::Vec2(plateBox.getMaxX() - 30, plateBox.getMidY()));

    vl::Label* first = addText(dialog, kFirstLineName, "今シェアすると、ハートゲージが満タンに！", 25, kBlue);
    // Measured from the title's lower edge to this line's centre: an edge at 750 gives 695. The
    // second line hangs from this one in the same way, 28 below its lower edge.
    first->setPosition(window.width / 2, title->getBoundingBox().getMinY() - 55);
    vl::Label* second = addText(dialog, kSecondLineName, "ストーリーを進める大チャンス", 25, kOrange);
    second->setPosition(window.width / 2, first->getBoundingBox().getMinY() - 28);
    const vl::Rect secondBox = second->getBoundingBox();
    // The pink marks flank the second line from outside: the left one ends where the text begins,
    // the right one starts where it ends, so they follow the text's width.
    addMark(dialog, kPinkMarkLeft, vl::Vec2(1, 0.5f), vl::Vec2(secondBox.getMinX(), secondBox.getMidY() + 7));
    addMark(dialog, kPinkMarkRight, vl::Vec2(0, 0.5f),
            vl::Vec2(secondBox.getMaxX(), secondBox.getMidY() + 5));

    // Raw pointer: the buttons live inside the dialog, which lives on the parent.
    vl::Button* cancel =
        addButton(dialog, kCancelButtonName, "dialog_cancel_btn.png", "dialog_cancel_btn_tap.png",
                  [parent] { parent->removeChildByName(kDialogName, true); });
    // With the frame's middle at 320 and a button 200 wide, the centre is at 200 and the right
    // edge at 300. Twitter mirrors this, which leaves 40 between the two, twice kButtonGap. The
    // top edge is 15 below the second line.
    cancel->setPosition(frameBox.getMidX() - cancel->getContentSize().width / 2 - kButtonGap,
                        secondBox.getMinY() - 15);
    // The events are sent before the share starts, so they count taps, not completed shares. The
    // dialog stays up afterwards, and a further tap counts again and starts another share.
    vl::Button* twitter = addButton(dialog, kTwitterButtonName, "dialog_twitter_btn.png",
                                    "dialog_twitter_btn_tap.png", [callback] {
                                        Analytics::sendEvent("シェア", "Twitterボタンクリック回数", "", 0);
                                        Analytics::sendEventAWS("Share", "Twitter_Button_Click");
                                        shareOnTwitter(callback);
                                    });
    twitter->setPosition(frameBox.getMidX() + twitter->getContentSize().width / 2 + kButtonGap,
                         secondBox.getMinY() - 15);

    vl::Label* note =
        addText(dialog, kNoteName, "※キャンセルを押すと次のストーリー解放まで表示されません", 14, kOrange);
    // Anchored at its top edge, so the note grows downwards from 20 below the Twitter button,
    // which must be placed first.
    note->setAnchorPoint(vl::Vec2(0.5f, 1.0f));
    note->setPosition(window.width / 2, twitter->getBoundingBox().getMinY() - 20);

    vl::Director::getInstance()->getEventDispatcher()->addTouchSwallower(dialog);
    parent->addChild(dialog, kDialogZOrder, kDialogName);
}

// The temporary Twitter object may go at once, since the callback waits in the channel. The share
// text is read at the tap, not when the dialog is built.
void ShareUtils::shareOnTwitter(const IncentiveCallback& callback) {
    Twitter().share(AppInfo::getShareText(), "", callback);
}

// The dialog above has no button for this; it is called directly.
void ShareUtils::shareOnFacebook(const IncentiveCallback& callback) {
    Facebook().share(AppInfo::getShareText(), "", callback);
}

// A report that comes after this finds an empty slot and calls nobody.
void ShareUtils::forgetPendingShares() {
    share::forgetPendingShares();
}
