/*
 * Carries calls and native bindings into a Java VM through JNI. invokeStatic and bindNative take
 * the same path: get the thread's environment, open a local frame, find the class under the
 * package, then call or bind. Each step that can throw is followed by clearing the exception,
 * because most JNI functions must not be called while one is pending. Any step that fails ends the
 * work early, and the frame's destructor still runs.
 */
#include "engine/java/JniBridge.h"

#include <memory>

#include "engine/java/Utf16.h"

namespace vl {
namespace {

// Every local reference made inside its lifetime is released when it ends.
class LocalFrame {
  public:
    LocalFrame(JNIEnv* env, jint capacity) : env_(env), pushed_(env->PushLocalFrame(capacity) == JNI_OK) {
        // A failed push leaves an OutOfMemoryError pending.
        if (!pushed_) env_->ExceptionClear();
    }
    ~LocalFrame() {
        // Popping without a successful push would drop a frame that belongs to someone else.
        if (pushed_) env_->PopLocalFrame(nullptr);
    }
    // A copy would pop the same frame twice.
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;
    bool pushed() const { return pushed_; }

  private:
    JNIEnv* env_;
    bool pushed_;
};

// A failed look-up leaves NoClassDefFoundError / NoSuchMethodError pending; that is our "not there".
bool clearedFailure(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

// jvalue is a union without a tag, so the member written here has to be the one the signature
// names; callStaticWith has checked that before. Only a string can fail.
bool toJValue(JNIEnv* env, const JavaArg& arg, jvalue& out) {
    switch (arg.kind()) {
        case JavaArg::Kind::String:
            out.l = newJavaString(env, arg.asString());
            return out.l != nullptr;
        case JavaArg::Kind::Int:
            out.i = arg.asInt();
            return true;
        case JavaArg::Kind::Bool:
            out.z = arg.asBool() ? JNI_TRUE : JNI_FALSE;
            return true;
        case JavaArg::Kind::Float:
            out.f = arg.asFloat();
            return true;
        case JavaArg::Kind::Double:
            out.d = arg.asDouble();
            return true;
        case JavaArg::Kind::Long:
            out.j = arg.asLong();
            return true;
    }
    return false;
}

}  // namespace

JniBridge& JniBridge::attach(JavaVM* vm, std::string classPackage) {
    auto bridge = std::make_unique<JniBridge>(vm, std::move(classPackage));
    // Moving the unique_ptr does not move the object, so this reference holds until the backend is
    // replaced.
    JniBridge& installed = *bridge;
    setBackend(std::move(bridge));
    return installed;
}

JniBridge::JniBridge(JavaVM* vm, std::string classPackage) : vm_(vm), package_(std::move(classPackage)) {}

namespace {

// The JDK's jni.h declares AttachCurrentThread with a void**, Android's with a JNIEnv**: the first
// overload is taken where the header accepts a JNIEnv**, the second elsewhere.
template <class Vm>
auto attachCurrentThread(Vm* vm, JNIEnv** env, int) -> decltype(vm->AttachCurrentThread(env, nullptr)) {
    return vm->AttachCurrentThread(env, nullptr);
}
// The caller passes 0, an int, so the overload above wins whenever its return type is valid.
// Otherwise it drops out and 0 converts to long for this one.
template <class Vm>
jint attachCurrentThread(Vm* vm, JNIEnv** env, long) {
    return vm->AttachCurrentThread(reinterpret_cast<void**>(env), nullptr);
}

}  // namespace

JNIEnv* JniBridge::env() const {
    if (!vm_) return nullptr;
    JNIEnv* env = nullptr;
    jint status = vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    // Only a detached thread is attached; another failure, such as an unsupported JNI version,
    // gives nullptr.
    if (status == JNI_EDETACHED) status = attachCurrentThread(vm_, &env, 0);
    return status == JNI_OK ? env : nullptr;
}

std::string JniBridge::qualifiedName(const std::string& className) const {
    // FindClass wants slashes: package "com/example/bridge" and class "Foo" give
    // "com/example/bridge/Foo".
    return package_.empty() ? className : package_ + "/" + className;
}

void JniBridge::invokeStatic(const std::string& className, const std::string& method,
                             const std::string& signature, const std::vector<JavaArg>& args) {
    JNIEnv* env = this->env();
    if (!env) return;
    // The class, and one string per argument at most.
    LocalFrame frame(env, static_cast<jint>(args.size()) + 1);
    if (!frame.pushed()) return;
    jclass clazz = env->FindClass(qualifiedName(className).c_str());
    // clearedFailure stands first so that it runs even when clazz is null; the other way round the
    // exception would stay pending.
    if (clearedFailure(env) || !clazz) return;
    jmethodID id = env->GetStaticMethodID(clazz, method.c_str(), signature.c_str());
    if (clearedFailure(env) || !id) return;
    std::vector<jvalue> values(args.size());
    for (size_t i = 0; i < args.size(); ++i) {
        // One string that cannot be made drops the whole call; the frame releases those made
        // before it.
        if (!toJValue(env, args[i], values[i])) return;
    }
    env->CallStaticVoidMethodA(clazz, id, values.data());
    // An exception the Java method threw would otherwise still be pending at the next JNI call.
    clearedFailure(env);
}

bool JniBridge::bindNative(const std::string& className, const std::string& method,
                           const std::string& signature, void* function) {
    JNIEnv* env = this->env();
    if (!env) return false;
    LocalFrame frame(env, 1);
    if (!frame.pushed()) return false;
    jclass clazz = env->FindClass(qualifiedName(className).c_str());
    if (clearedFailure(env) || !clazz) return false;
    // The JDK's jni.h declares these two fields as char*, hence the casts.
    JNINativeMethod binding{const_cast<char*>(method.c_str()), const_cast<char*>(signature.c_str()),
                            function};
    const bool bound = env->RegisterNatives(clazz, &binding, 1) == JNI_OK;
    // The clearing comes before the test of bound, since a failed RegisterNatives can leave a
    // NoSuchMethodError behind.
    return !clearedFailure(env) && bound;
}

jstring newJavaString(JNIEnv* env, const std::string& utf8) {
    // NewString takes a length and needs no terminator, so a zero character inside the text is
    // kept.
    const std::u16string utf16 = utf8ToUtf16(utf8);
    // jchar and char16_t are both 16-bit unsigned code units.
    jstring text =
        env->NewString(reinterpret_cast<const jchar*>(utf16.data()), static_cast<jsize>(utf16.size()));
    if (clearedFailure(env)) return nullptr;
    return text;
}

std::string toUtf8(JNIEnv* env, jstring text) {
    if (!text) return {};
    // The length counts UTF-16 units, not characters: an emoji outside the BMP takes two.
    // GetStringRegion counts the same way and copies into this buffer, so there is nothing to
    // release afterwards.
    std::u16string utf16(static_cast<size_t>(env->GetStringLength(text)), u'\0');
    env->GetStringRegion(text, 0, static_cast<jsize>(utf16.size()), reinterpret_cast<jchar*>(utf16.data()));
    return utf16ToUtf8(utf16);
}

}  // namespace vl
