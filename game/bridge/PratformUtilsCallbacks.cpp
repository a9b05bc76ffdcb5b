/*
 * Passes the platform's requests to pause and resume background music on to the game's sound
 * manager, through exported functions that the VM finds by name.
 */
#include "game/bridge/PratformUtilsCallbacks.h"

#include <jni.h>

#include "game/shell/SoundManager.h"

namespace bridge::PratformUtils {

void pauseBGM() {
    SoundManager::getInstance()->pauseBGM();
}

void resumeBGM() {
    SoundManager::getInstance()->resumeBGM();
}

}  // namespace bridge::PratformUtils

extern "C" {

JNIEXPORT void JNICALL Java_jp_velinora_bridge_PratformUtils_pauseBGM(JNIEnv*, jclass) {
    bridge::PratformUtils::pauseBGM();
}

JNIEXPORT void JNICALL Java_jp_velinora_bridge_PratformUtils_resumeBGM(JNIEnv*, jclass) {
    bridge::PratformUtils::resumeBGM();
}

}  // extern "C"
