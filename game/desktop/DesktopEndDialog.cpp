/*
 * Answers the exit-dialog calls made over the Java bridge with a dialog drawn in the game.
 * installEndDialog must run first; its handlers then log a preload or call showEndDialog, which
 * opens an overlay and hangs the question, the ad and two buttons on it. No and the back key share
 * one closing action, while Yes closes the panel and reports the end through GEndDialog.
 */
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/java/DesktopJavaBridge.h"
#include "engine/ui/WebView.h"
#include "game/bridge/BridgeClasses.h"
#include "game/bridge/GEndDialogCallbacks.h"
#include "game/desktop/DesktopOverlay.h"
#include "game/desktop/DesktopStandIns.h"

namespace bridge::desktop {
namespace {

using Args = std::vector<vl::JavaArg>;

const vl::Color4B kDimColor(0, 0, 0, 200);
const vl::Size kAdRectangle(300, 250);  // the medium rectangle of the ad networks

void addAdRectangle(vl::Node* dialog, vl::Vec2 centre) {
    vl::WebView* ad = vl::WebView::create();
    // Without a web view the dialog still opens, with its question and buttons only.
    if (!ad) return;
    ad->setName(kEndDialogAdName);
    ad->setContentSize(kAdRectangle);
    ad->setAnchorPoint(vl::Vec2(0.5f, 0.5f));
    ad->setPosition(centre);
    ad->loadURL(GEndDialog::getEndAdUrl());
    dialog->addChild(ad, 1);
}

void showEndDialog() {
    // A dialog, not a screen: the pages under it are dimmed as the game is, its own ad is not.
    vl::Node* dialog = openOverlay(kEndDialogName, kDimColor, kDimColor);
    if (!dialog) return;
    const vl::Size size = overlaySize();
    addOverlayText(dialog, "アプリを終了しますか？", 36, vl::Vec2(size.width / 2, size.height * 0.7f));
    addAdRectangle(dialog, vl::Vec2(size.width / 2, size.height / 2));
    const float buttonsY = size.height * 0.3f;
    auto stay = [dialog] { closeOverlay(dialog); };
    // The centres are 260 apart and a button is 220 wide, which leaves a gap of 40 in the middle.
    addOverlayButton(dialog, kEndDialogNoName, "いいえ", vl::Vec2(size.width / 2 - 130, buttonsY), stay);
    setOverlayBack(dialog, stay);
    addOverlayButton(dialog, kEndDialogYesName, "はい", vl::Vec2(size.width / 2 + 130, buttonsY), [dialog] {
        // Closing drops the scene's hold on the panel, which owns this button and the running
        // lambda; the extra reference keeps them alive until appFinish returns.
        vl::RefPtr<vl::Node> keep(dialog);
        closeOverlay(dialog);
        GEndDialog::appFinish();
    });
}

}  // namespace

void installEndDialog(vl::DesktopJavaBridge& javaSide) {
    javaSide.setHandler(kGEndDialog, "preLoadEndAd", "()V", [](const Args&) {
        vl::log(vl::LogLevel::Info, "java", "exit dialog ad preloaded: " + GEndDialog::getEndAdUrl());
    });
    javaSide.setHandler(kGEndDialog, "dispAppEndDialogAdRectangl", "()V",
                        [](const Args&) { showEndDialog(); });
}

}  // namespace bridge::desktop
