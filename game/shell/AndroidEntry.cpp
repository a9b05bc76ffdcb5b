#include "game/shell/AndroidEntry.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/java/JniBridge.h"
#include "game/bridge/BridgeClasses.h"
#include "game/shell/AppDelegate.h"
#include "game/shell/BuildSettings.h"

AppDelegate* androidAppInit(JNIEnv* env) {
    static std::unique_ptr<AppDelegate> delegate;
    vl::log(vl::LogLevel::Debug, "main", "android app init");
    // Before the delegate launches: the launch registers the interstitial spot and the splash asks
    // the server, both from these values.
    loadBuildSettings();
    if (!delegate) delegate = std::make_unique<AppDelegate>();
    JavaVM* vm = nullptr;
    if (env && env->GetJavaVM(&vm) == JNI_OK && vm) vl::JniBridge::attach(vm, bridge::kPackage);
    return delegate.get();
}
