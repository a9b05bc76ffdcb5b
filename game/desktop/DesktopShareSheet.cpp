/*
 * Shows a share sheet in place of the phone's and tells the game when the player taps Share. The
 * bridge handler logs the text and opens the panel. Cancel and the back key just close it, while
 * Share closes it and then calls the native function the game registered, found through the
 * bridge. A review needs no screen and ends as a log line.
 */
#include <jni.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/java/DesktopJavaBridge.h"
#include "game/bridge/BridgeClasses.h"
#include "game/desktop/DesktopOverlay.h"
#include "game/desktop/DesktopStandIns.h"

namespace bridge::desktop {
namespace {

using Args = std::vector<vl::JavaArg>;
using ShareNative = void(JNICALL*)(JNIEnv*, jclass);

const vl::Color4B kSheetColor(240, 240, 245, 235);
const vl::Color3B kTextColor(30, 30, 40);

// The function the game bound to onClickShareApp when it started this share, called the way the VM
// would call it; the game's share handlers use neither argument. Looked up at the tap, since a later
// share may have bound another channel.
void reportShare() {
    auto* javaSide = dynamic_cast<vl::DesktopJavaBridge*>(&vl::JavaBridge::getInstance());
    void* bound = javaSide ? javaSide->registeredNative(kShareHelper, "onClickShareApp", "()V") : nullptr;
    // Null when the active bridge is of another kind or nothing is bound; the tap then closes the
    // sheet without a report.
    if (!bound) return;
    reinterpret_cast<ShareNative>(bound)(nullptr, nullptr);
}

void showShareSheet(const std::string& service, const Args& args) {
    // Logged before the panel is opened, so the call shows up even when no scene is running.
    vl::log(vl::LogLevel::Info, "java", "share sheet " + service + ": \"" + args[0].asString() + "\"");
    vl::Node* sheet = openOverlay(kShareSheetName, kSheetColor);
    if (!sheet) return;
    const vl::Size size = overlaySize();
    addOverlayText(sheet, service + "でシェア", 40, vl::Vec2(size.width / 2, size.height * 0.7f))
        ->setColor(kTextColor);
    vl::Label* text =
        addOverlayText(sheet, args[0].asString(), 26, vl::Vec2(size.width / 2, size.height * 0.55f));
    // Wraps long text inside a margin of 40 on each side: a screen width of 640 leaves 560.
    text->setDimensions(size.width - 80, 0);
    text->setColor(kTextColor);
    const float buttonsY = size.height * 0.35f;
    auto cancel = [sheet] { closeOverlay(sheet); };
    addOverlayButton(sheet, kShareCancelName, "キャンセル", vl::Vec2(size.width / 2 - 130, buttonsY), cancel);
    setOverlayBack(sheet, cancel);
    addOverlayButton(sheet, kShareButtonName, "シェア", vl::Vec2(size.width / 2 + 130, buttonsY), [sheet] {
        // The extra reference keeps the sheet, and so the button holding this closure, alive until
        // the report is made.
        vl::RefPtr<vl::Node> keep(sheet);
        closeOverlay(sheet);
        reportShare();
    });
}

}  // namespace

void installShareAndReview(vl::DesktopJavaBridge& javaSide) {
    const char* shareSignature = "(Ljava/lang/String;Ljava/lang/String;)V";
    javaSide.setHandler(kShareHelper, "shareTwitter", shareSignature,
                        [](const Args& args) { showShareSheet("Twitter", args); });
    javaSide.setHandler(kShareHelper, "shareFacebook", shareSignature,
                        [](const Args& args) { showShareSheet("Facebook", args); });
    javaSide.setHandler(kReviewHelper, "review", "()V",
                        [](const Args&) { vl::log(vl::LogLevel::Info, "java", "review page opened"); });
}

}  // namespace bridge::desktop
