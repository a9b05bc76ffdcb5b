/*
 * Forwards both requests to static Java methods that take no arguments and return nothing, so the
 * caller learns no outcome.
 */
#include "game/ads/EndAdDialog.h"

#include "engine/java/JavaBridge.h"
#include "game/bridge/BridgeClasses.h"

void EndAdDialog::preLoadEndAd() {
    vl::JavaBridge::getInstance().callStatic(bridge::kGEndDialog, "preLoadEndAd", "()V");
}

void EndAdDialog::dispAppEndDialogAdRectangl() {
    vl::JavaBridge::getInstance().callStatic(bridge::kGEndDialog, "dispAppEndDialogAdRectangl", "()V");
}
