/*
 * Passes a request to a static Java method; the signature string has to match the argument types
 * and order.
 */
#include "game/shell/Notification.h"

#include "engine/java/JavaBridge.h"
#include "game/bridge/BridgeClasses.h"

void Notification::setNotification(const std::string& text, int seconds, int id) {
    vl::JavaBridge::getInstance().callStatic(bridge::kNotificationHelper, "setNotification",
                                             "(Ljava/lang/String;II)V", text, seconds, id);
}
