#pragma once
// What the phone's engine calls once the Android side has loaded the native library: the shell
// writes its one debug line, loads the build's settings from the assets, creates the application
// delegate, and hands the Java VM to the bridge so that calls can reach the Java side.
#include <jni.h>

class AppDelegate;

// Returns the delegate, which lives until the process ends; a second call returns the same one.
AppDelegate* androidAppInit(JNIEnv* env);
