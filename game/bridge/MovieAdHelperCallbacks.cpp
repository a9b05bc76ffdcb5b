/*
 * Turns reports arriving from Java into events for the game, and hands two configuration strings
 * the other way. A report enters through its exported C function, passes to the namespace function
 * of the same name, and ends in post, which dispatches the matching event on the calling thread.
 * The string getters read the settings and the result is wrapped as a Java string. No state is
 * kept here.
 */
#include "game/bridge/MovieAdHelperCallbacks.h"

#include <jni.h>

#include "engine/core/Director.h"
#include "engine/java/JniBridge.h"
#include "engine/services/Settings.h"

namespace bridge::MovieAdHelper {
namespace {

// Dispatches directly instead of queueing, so the listeners run before the Java caller gets
// control back.
void post(const char* eventName) {
    vl::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(eventName);
}

}  // namespace

// Unity's success goes out as the closed event, unlike the other two networks, whose success has
// an event of that name.
void onUnityAdSuccess() {
    post(kUnityAdClosedEvent);
}

void onUnityAdFailer() {
    post(kUnityAdFailerEvent);
}

void onChartBoostAdSuccess() {
    post(kChartBoostAdSuccessEvent);
}

void onChartBoostAdFailer() {
    post(kChartBoostAdFailerEvent);
}

void onAppLovinAdSuccess() {
    post(kAppLovinAdSuccessEvent);
}

void onAppLovinAdFailer() {
    post(kAppLovinAdFailerEvent);
}

std::string getChartBoostAppId() {
    return vl::Settings::getInstance().getString("chartboost_app_id");
}

std::string getChartBoostAppSignature() {
    return vl::Settings::getInstance().getString("chartboost_app_signature");
}

}  // namespace bridge::MovieAdHelper

extern "C" {

// The VM finds these functions by their exported names, which spell out package, class and method.
// A rename on one side alone still compiles, but the call from Java then fails.
JNIEXPORT void JNICALL Java_jp_velinora_bridge_MovieAdHelper_onUnityAdSuccess(JNIEnv*, jclass) {
    bridge::MovieAdHelper::onUnityAdSuccess();
}

JNIEXPORT void JNICALL Java_jp_velinora_bridge_MovieAdHelper_onUnityAdFailer(JNIEnv*, jclass) {
    bridge::MovieAdHelper::onUnityAdFailer();
}

JNIEXPORT void JNICALL Java_jp_velinora_bridge_MovieAdHelper_onChartBoostAdSuccess(JNIEnv*, jclass) {
    bridge::MovieAdHelper::onChartBoostAdSuccess();
}

JNIEXPORT void JNICALL Java_jp_velinora_bridge_MovieAdHelper_onChartBoostAdFailer(JNIEnv*, jclass) {
    bridge::MovieAdHelper::onChartBoostAdFailer();
}

JNIEXPORT void JNICALL Java_jp_velinora_bridge_MovieAdHelper_onAppLovinAdSuccess(JNIEnv*, jclass) {
    bridge::MovieAdHelper::onAppLovinAdSuccess();
}

JNIEXPORT void JNICALL Java_jp_velinora_bridge_MovieAdHelper_onAppLovinAdFailer(JNIEnv*, jclass) {
    bridge::MovieAdHelper::onAppLovinAdFailer();
}

JNIEXPORT jstring JNICALL Java_jp_velinora_bridge_MovieAdHelper_getChartBoostAppId(JNIEnv* env, jclass) {
    return vl::newJavaString(env, bridge::MovieAdHelper::getChartBoostAppId());
}

JNIEXPORT jstring JNICALL Java_jp_velinora_bridge_MovieAdHelper_getChartBoostAppSignature(JNIEnv* env,
                                                                                          jclass) {
    return vl::newJavaString(env, bridge::MovieAdHelper::getChartBoostAppSignature());
}

}  // extern "C"
