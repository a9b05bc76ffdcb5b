/*
 * Gives the Java side two ids from the settings. The exported functions wrap the getters above
 * them and turn each result into a Java string.
 */
#include "game/bridge/AnalyticsHelperCallbacks.h"

#include <jni.h>

#include "engine/java/JniBridge.h"
#include "engine/services/Settings.h"

namespace bridge::AnalyticsHelper {

std::string getMetapsId() {
    return vl::Settings::getInstance().getString("metaps_id");
}

std::string getGoogleAnalyticsId() {
    return vl::Settings::getInstance().getString("google_analytics_id");
}

}  // namespace bridge::AnalyticsHelper

extern "C" {

// The JVM finds this function by its name, which spells out package, class and method; a rename on
// one side alone breaks the call.
JNIEXPORT jstring JNICALL Java_jp_velinora_bridge_AnalyticsHelper_getMetapsId(JNIEnv* env, jclass) {
    return vl::newJavaString(env, bridge::AnalyticsHelper::getMetapsId());
}

JNIEXPORT jstring JNICALL Java_jp_velinora_bridge_AnalyticsHelper_getGoogleAnalyticsId(JNIEnv* env, jclass) {
    return vl::newJavaString(env, bridge::AnalyticsHelper::getGoogleAnalyticsId());
}

}  // extern "C"
