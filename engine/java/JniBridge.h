#pragma once
// The bridge over a real Java VM (on the phone, and in tests with an embedded VM).
//
// Look-ups happen on every call, with this thread's JNIEnv: a class or method that cannot be found,
// and any exception the Java method throws, are cleared and the call does nothing. Strings cross as
// UTF-16 both ways, so text outside the BMP survives. Every local reference made for a call is
// released before it returns.
#include <jni.h>

#include <string>

#include "engine/java/JavaBridge.h"

namespace vl {

class JniBridge : public JavaBridge {
  public:
    // Makes a JniBridge over `vm` the backend and returns it. `classPackage` is the slash-separated
    // package of the bridge classes ("com/example/bridge"); callers name classes by simple name.
    static JniBridge& attach(JavaVM* vm, std::string classPackage);

    JniBridge(JavaVM* vm, std::string classPackage);

    // The calling thread's environment, attaching the thread to the VM if it is not yet.
    JNIEnv* env() const;

  protected:
    bool bindNative(const std::string& className, const std::string& method, const std::string& signature,
                    void* function) override;
    void invokeStatic(const std::string& className, const std::string& method, const std::string& signature,
                      const std::vector<JavaArg>& args) override;

  private:
    std::string qualifiedName(const std::string& className) const;

    JavaVM* vm_;
    std::string package_;
};

// A new local reference to a Java string holding `utf8`; nullptr (exception cleared) if the VM is
// out of memory.
jstring newJavaString(JNIEnv* env, const std::string& utf8);
// The text of a Java string; "" for null.
std::string toUtf8(JNIEnv* env, jstring text);

}  // namespace vl
