// The heart-empty dialog: a message, the recovery and close buttons and an ad panel on a modal
// root that swallows every touch. It refills nothing; the caller's callback decides what follows.
#include <algorithm>

#include "engine/core/Director.h"
#include "engine/services/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "game/ads/AdWebView.h"
#include "game/bonus/DialogParts.h"
#include "game/rules/HPManager.h"
#include "game/shell/Analytics.h"

namespace {

const char* const kDialogName = "tag_hp_empty_dialog";
constexpr int kDialogZOrder = 200;
const char* const kFont = "hiragino_std_w5.otf";
const char* const kMessage = "動画を見るとゲージが回復♪\n感動ストーリーをイッキ読みしよう！";
const char* const kAdPage = "/gr_ads/ads/and_brisomel/heart_end_dialog.html";
// The ad's placement below uses half of this height as a plain 250, so the two must change
// together.
const vl::Size kAdSize(600, 500);

}  // namespace

// Builds the dialog from the background outwards: the text and the close button hang from the
// picture's top, the recovery button from the text, and the ad stands on the picture's bottom
// edge. Positions are in window coordinates.
void HPManager::showHpEmptyDialog(vl::Node* parent, const DialogCallback& callback) {
    if (!parent) return;
    const vl::Size window = vl::Director::getInstance()->getVisibleSize();
    vl::Node* dialog = vl::Node::create();
    // Counted after the null check, so a call without a parent leaves no trace in the statistics.
    Analytics::sendEvent("シェア", "ハートゲージ無ダイアログ表示回数", "", 0);
    Analytics::sendEventAWS("share", "haert_gauge_none_dialog_show_count");

    vl::Sprite* background = vl::Sprite::create("dialog_empty_2.png");
    dialog->setContentSize(background->getContentSize());
    background->setPosition(window.width / 2, window.height / 2);
    dialog->addChild(background, 0, "tag_hp_empty_background");
    // Taken once the background is in place, because the box moves with it and the layout below
    // relies on its edges.
    const vl::Rect box = background->getBoundingBox();

    // The wrap width leaves 100 in total for the margins; the lower bound of 0 keeps a narrow
    // picture from giving a negative width.
    vl::Label* message = vl::Label::createWithTTF(
        vl::TTFConfig(kFont, 28), kMessage, vl::TextHAlignment::CENTER, std::max(0.0f, box.size.width - 100));
    message->setTextColor(vl::Color4B(111, 118, 127, 255));
    message->setPosition(window.width / 2, box.getMaxY() - 120);
    dialog->addChild(message, 0, "tag_hp_empty_message");

    vl::Button* recovery =
        addDialogButton(parent, dialog, "tag_hp_empty_recovery", "dialog_empty_recovery.png",
                        "dialog_empty_recovery_tap.png", callback, DialogResult::OK);
    // Follows the text's lower edge, so a message with more lines pushes the button down.
    recovery->setPosition(window.width / 2, message->getBoundingBox().getMinY() - 55);

    vl::Button* close = addDialogButton(parent, dialog, "tag_hp_empty_close", "dialog_empty_close.png",
                                        "dialog_empty_close.png", callback, DialogResult::Cancel);
    const vl::Size closeSize = close->getContentSize();
    close->setPosition(box.getMaxX() - closeSize.width / 2, box.getMaxY() - closeSize.height / 2 - 5);

    // The ad is optional: when no panel can be created, the dialog still opens without one.
    if (AdWebView* ad =
            AdWebView::create(kAdSize, vl::Settings::getInstance().getString("server_base") + kAdPage)) {
        ad->setAnchorPoint(vl::Vec2(0.5f, 0.5f));
        // With a centred anchor, 250 is half the ad's height, which leaves its lower edge 15 above
        // the picture's.
        ad->setPosition(window.width / 2, box.getMinY() + 250 + 15);
        dialog->addChild(ad, 0, "tag_hp_empty_ad");
    }

    vl::Director::getInstance()->getEventDispatcher()->addTouchSwallower(dialog);
    parent->addChild(dialog, kDialogZOrder, kDialogName);
}
