#pragma once
// One Java VM per test process (JNI allows no second one), started on first use with the test
// classes compiled at build time, so binaries whose other tests never touch Java never start it.
// Header-only: the engine and bridge test binaries both use it.
#include <gtest/gtest.h>
#include <jni.h>
#include <jvmti.h>

#include <string>
#include <type_traits>

#include "engine/java/JniBridge.h"

namespace vltest {

inline JavaVM* embeddedJvm() {
    static JavaVM* vm = [] {
        std::string classPath = std::string("-Djava.class.path=") + VELINORA_JAVA_TEST_CLASSPATH;
        JavaVMOption options[] = {
            {const_cast<char*>(classPath.c_str()), nullptr},
            // The VM's own checks of our JNI use: bad references and calls with an exception pending.
            {const_cast<char*>("-Xcheck:jni"), nullptr},
        };
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = sizeof(options) / sizeof(options[0]);
        args.options = options;
        JavaVM* created = nullptr;
        void* env = nullptr;
        if (JNI_CreateJavaVM(&created, &env, &args) != JNI_OK) created = nullptr;
        return created;
    }();
    return vm;
}

inline JNIEnv* jniEnv() {
    void* env = nullptr;
    embeddedJvm()->GetEnv(&env, JNI_VERSION_1_8);
    return static_cast<JNIEnv*>(env);
}

// Raw JNI for reading back what the Java side recorded, independent of the bridge under test.
inline void expectNoJavaException(const char* method) {
    JNIEnv* env = jniEnv();
    if (!env->ExceptionCheck()) return;
    env->ExceptionDescribe();
    env->ExceptionClear();
    ADD_FAILURE() << method << " threw";
}

inline jclass findTestClass(const char* name) {
    jclass clazz = jniEnv()->FindClass(name);
    EXPECT_NE(clazz, nullptr) << name << " missing from " << VELINORA_JAVA_TEST_CLASSPATH;
    return clazz;
}

inline std::string callJavaString(const char* className, const char* method) {
    JNIEnv* env = jniEnv();
    jclass clazz = findTestClass(className);
    if (!clazz) return {};
    jmethodID id = env->GetStaticMethodID(clazz, method, "()Ljava/lang/String;");
    auto text = static_cast<jstring>(env->CallStaticObjectMethod(clazz, id));
    expectNoJavaException(method);
    std::string out = vl::toUtf8(env, text);
    env->DeleteLocalRef(text);
    env->DeleteLocalRef(clazz);
    return out;
}

inline std::string callJavaString(const char* className, const char* method, const std::string& arg) {
    JNIEnv* env = jniEnv();
    jclass clazz = findTestClass(className);
    if (!clazz) return {};
    jmethodID id = env->GetStaticMethodID(clazz, method, "(Ljava/lang/String;)Ljava/lang/String;");
    jstring javaArg = vl::newJavaString(env, arg);
    auto text = static_cast<jstring>(env->CallStaticObjectMethod(clazz, id, javaArg));
    expectNoJavaException(method);
    std::string out = vl::toUtf8(env, text);
    env->DeleteLocalRef(text);
    env->DeleteLocalRef(javaArg);
    env->DeleteLocalRef(clazz);
    return out;
}

inline void callJavaVoid(const char* className, const char* method) {
    JNIEnv* env = jniEnv();
    jclass clazz = findTestClass(className);
    if (!clazz) return;
    env->CallStaticVoidMethod(clazz, env->GetStaticMethodID(clazz, method, "()V"));
    expectNoJavaException(method);
    env->DeleteLocalRef(clazz);
}

template <typename Result>
Result callJavaPrimitive(const char* className, const char* method) {
    JNIEnv* env = jniEnv();
    jclass clazz = findTestClass(className);
    if (!clazz) return {};
    Result out{};
    if constexpr (std::is_same_v<Result, bool>) {
        out = env->CallStaticBooleanMethod(clazz, env->GetStaticMethodID(clazz, method, "()Z")) == JNI_TRUE;
    } else {
        out = env->CallStaticIntMethod(clazz, env->GetStaticMethodID(clazz, method, "()I"));
    }
    expectNoJavaException(method);
    env->DeleteLocalRef(clazz);
    return out;
}

// The JNI local references alive on all threads, counted through the VM's tool interface: exact,
// so a single leaked reference per call shows.
inline int liveLocalReferences() {
    jvmtiEnv* jvmti = nullptr;
    if (embeddedJvm()->GetEnv(reinterpret_cast<void**>(&jvmti), JVMTI_VERSION_1_2) != JNI_OK) return -1;
    jvmtiCapabilities capabilities{};
    capabilities.can_tag_objects = 1;
    jvmti->AddCapabilities(&capabilities);
    jvmtiHeapCallbacks callbacks{};
    callbacks.heap_reference_callback = [](jvmtiHeapReferenceKind kind, const jvmtiHeapReferenceInfo*, jlong,
                                           jlong, jlong, jlong*, jlong*, jint, void* count) -> jint {
        if (kind == JVMTI_HEAP_REFERENCE_JNI_LOCAL) ++*static_cast<int*>(count);
        return 0;  // roots only: do not walk on from them
    };
    int count = 0;
    jvmti->FollowReferences(0, nullptr, nullptr, &callbacks, &count);
    jvmti->DisposeEnvironment();
    return count;
}

}  // namespace vltest
