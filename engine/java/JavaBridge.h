#pragma once
// Calls from the native side into the app's Java side: static methods of bridge classes, named by the
// class's simple name, the method name and the JNI signature. Two backends sit behind this interface:
// JniBridge (a real VM) and DesktopJavaBridge (C++ handlers standing in for the Java side).
//
// The bridge is a fire-and-forget channel: a class or method that cannot be found, or a Java method
// that throws, makes the call a no-op and nothing is reported to the caller.
//
// Main thread only: the game's state is unlocked, and a JNIEnv belongs to one thread. The thread that
// creates a backend owns it; a call from any other thread is a programming error, logged and dropped.
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <variant>
#include <vector>

namespace vl {

// One argument of a static call. Its kind comes from the C++ type it was made from and must match
// the parameter in the signature: std::string / const char* "Ljava/lang/String;", int "I",
// bool "Z", float "F", double "D", std::int64_t "J".
class JavaArg {
  public:
    enum class Kind { String, Int, Bool, Float, Double, Long };

    JavaArg(const char* text) : value_(std::string(text ? text : "")) {}
    JavaArg(std::string text) : value_(std::move(text)) {}
    JavaArg(int value) : value_(value) {}
    JavaArg(bool value) : value_(value) {}
    JavaArg(float value) : value_(value) {}
    JavaArg(double value) : value_(value) {}
    JavaArg(std::int64_t value) : value_(value) {}

    Kind kind() const { return static_cast<Kind>(value_.index()); }
    // Each accessor answers its kind's zero value ("", 0, false) for an argument of another kind.
    const std::string& asString() const;
    int asInt() const;
    bool asBool() const;
    float asFloat() const;
    double asDouble() const;
    std::int64_t asLong() const;

  private:
    std::variant<std::string, int, bool, float, double, std::int64_t> value_;
};

class JavaBridge {
  public:
    virtual ~JavaBridge() = default;

    // The installed backend. Until one is set, every call is a no-op.
    static JavaBridge& getInstance();
    // Replaces the backend; nullptr goes back to none.
    static void setBackend(std::unique_ptr<JavaBridge> backend);

    // Calls the static void method `method` with `signature` of the bridge class `className`.
    // Arguments that do not match the signature are a programming error: logged, and nothing is called.
    template <typename... Args>
    void callStatic(const std::string& className, const std::string& method, const std::string& signature,
                    const Args&... args) {
        callStaticWith(className, method, signature, std::vector<JavaArg>{JavaArg(args)...});
    }
    void callStaticWith(const std::string& className, const std::string& method, const std::string& signature,
                        const std::vector<JavaArg>& args);

    // Binds the native method `method` of `className` to `function` (a JNI function taking the
    // JNIEnv* and jclass first). False when the class or method does not exist, or off the owner thread.
    bool registerNative(const std::string& className, const std::string& method, const std::string& signature,
                        void* function);

  protected:
    virtual bool bindNative(const std::string& className, const std::string& method,
                            const std::string& signature, void* function) = 0;
    // Called with arguments already checked against the signature.
    virtual void invokeStatic(const std::string& className, const std::string& method,
                              const std::string& signature, const std::vector<JavaArg>& args) = 0;

  private:
    bool onOwnerThread(const std::string& what) const;

    const std::thread::id owner_ = std::this_thread::get_id();
};

}  // namespace vl
