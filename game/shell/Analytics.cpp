/*
 * Forwards screen views and events to static methods of one Java helper class through the JNI
 * bridge. Each call gives a method name and a JNI signature, which the arguments after it must
 * match in number, order and type.
 */
#include "game/shell/Analytics.h"

#include "engine/java/JavaBridge.h"
#include "game/bridge/BridgeClasses.h"

void Analytics::sendScreenName(const std::string& screenName) {
    vl::JavaBridge::getInstance().callStatic(bridge::kAnalyticsHelper, "sendScreen", "(Ljava/lang/String;)V",
                                             screenName);
}

void Analytics::sendEvent(const std::string& category, const std::string& action, const std::string& label,
                          int value) {
    // The signature reads as three strings and an int (I), returning void (V).
    vl::JavaBridge::getInstance().callStatic(bridge::kAnalyticsHelper, "sendEvent",
                                             "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V",
                                             category, action, label, value);
}

void Analytics::sendEventAWS(const std::string& eventName, const std::string& attribute) {
    vl::JavaBridge::getInstance().callStatic(bridge::kAnalyticsHelper, "sendEventAWS",
                                             "(Ljava/lang/String;Ljava/lang/String;)V", eventName, attribute);
}
