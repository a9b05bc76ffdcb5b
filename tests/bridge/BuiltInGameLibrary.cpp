// This program has the game linked in. The VM takes a library as built in when the program exports
// JNI_OnLoad_<name>, so the Java side's System.loadLibrary("velinora") finds the game's callbacks here
// instead of looking for libvelinora.so.
#include <jni.h>

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad_velinora(JavaVM*, void*) {
    return JNI_VERSION_1_8;
}
