#include "game/bridge/GEndDialogCallbacks.h"

#include <jni.h>

#include "engine/core/Director.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/java/JniBridge.h"
#include "engine/services/Settings.h"

namespace bridge::GEndDialog {
namespace {

// The engine's end runs the departure steps first, so the leave time and the gauge-full
// notification are stored before the run ends.
void leaveOnMainThread() {
    vl::Director::getInstance()->end();
}

}  // namespace

std::string getEndAdUrl() {
    return vl::Settings::getInstance().getString("server_base") + kEndAdPath;
}

void appFinish() {
    vl::MainThreadQueue::getInstance().post(leaveOnMainThread);
}

}  // namespace bridge::GEndDialog

extern "C" {

JNIEXPORT jstring JNICALL Java_jp_velinora_bridge_GEndDialog_getEndAdUrl(JNIEnv* env, jclass) {
    return vl::newJavaString(env, bridge::GEndDialog::getEndAdUrl());
}

JNIEXPORT void JNICALL Java_jp_velinora_bridge_GEndDialog_appFinish(JNIEnv*, jclass) {
    bridge::GEndDialog::appFinish();
}

}  // extern "C"
