/*
 * Calls the static Java method review, without arguments or result.
 */
#include "game/bonus/ReviewPlease.h"

#include "engine/java/JavaBridge.h"
#include "game/bridge/BridgeClasses.h"

void ReviewPlease::review() {
    vl::JavaBridge::getInstance().callStatic(bridge::kReviewHelper, "review", "()V");
}
