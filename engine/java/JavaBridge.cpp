/*
 * Checks each outgoing Java call and hands it to the installed backend. callStatic packs its
 * arguments into JavaArg values; callStaticWith then tests the thread and the signature before
 * invokeStatic runs, while registerNative tests only the thread before bindNative. The backend
 * sits in one unlocked static slot, which getInstance fills with a do-nothing object when it finds
 * it empty.
 */
#include "engine/java/JavaBridge.h"

#include <optional>

#include "engine/core/Log.h"

namespace vl {
namespace {

// The Java side while none is installed: nothing is bound and every call is a no-op.
class NoJavaSide : public JavaBridge {
  protected:
    bool bindNative(const std::string&, const std::string&, const std::string&, void*) override {
        return false;
    }
    void invokeStatic(const std::string&, const std::string&, const std::string&,
                      const std::vector<JavaArg>&) override {}
};

std::unique_ptr<JavaBridge>& backendSlot() {
    static std::unique_ptr<JavaBridge> backend;
    return backend;
}

template <typename T>
T valueOr(const std::variant<std::string, int, bool, float, double, std::int64_t>& value, T fallback) {
    // T has to be exactly one of the variant's types, or get_if does not compile; so callers write
    // 0.0f for float and std::int64_t{0} for long.
    const T* held = std::get_if<T>(&value);
    return held ? *held : fallback;
}

// The kinds of the parameters of a void method signature; nothing for a non-void method or a
// parameter type that JavaArg cannot carry (arrays, objects other than String, byte, char, short).
std::optional<std::vector<JavaArg::Kind>> parameterKinds(const std::string& signature) {
    static const std::string kString = "Ljava/lang/String;";
    if (signature.empty() || signature[0] != '(') return std::nullopt;
    std::vector<JavaArg::Kind> kinds;
    size_t i = 1;
    while (i < signature.size() && signature[i] != ')') {
        switch (signature[i]) {
            case 'I':
                kinds.push_back(JavaArg::Kind::Int);
                break;
            case 'Z':
                kinds.push_back(JavaArg::Kind::Bool);
                break;
            case 'F':
                kinds.push_back(JavaArg::Kind::Float);
                break;
            case 'D':
                kinds.push_back(JavaArg::Kind::Double);
                break;
            case 'J':
                kinds.push_back(JavaArg::Kind::Long);
                break;
            case 'L':
                // A signature cut off inside the class name compares unequal too, so this never
                // reads past the end.
                if (signature.compare(i, kString.size(), kString) != 0) return std::nullopt;
                kinds.push_back(JavaArg::Kind::String);
                // The name is 18 characters long: from 'L' at index 1 this moves i by 17 to the
                // ';' at 18, and the ++i below goes on to 19.
                i += kString.size() - 1;
                break;
            default:
                return std::nullopt;
        }
        ++i;
    }
    // The loop also stops at the end of a signature without ')'. The rest is then empty and fails
    // here, as do "(I)I" and "(I)Vx".
    if (signature.compare(i, std::string::npos, ")V") != 0) return std::nullopt;
    return kinds;
}

bool matches(const std::string& signature, const std::vector<JavaArg>& args) {
    const auto kinds = parameterKinds(signature);
    if (!kinds || kinds->size() != args.size()) return false;
    for (size_t i = 0; i < args.size(); ++i) {
        // Kinds are compared without widening: a plain int passed for "(J)V" is refused, and the
        // caller has to pass a std::int64_t.
        if ((*kinds)[i] != args[i].kind()) return false;
    }
    return true;
}

}  // namespace

const std::string& JavaArg::asString() const {
    // Static, because the accessor returns a reference that has to outlive the call.
    static const std::string empty;
    const auto* text = std::get_if<std::string>(&value_);
    return text ? *text : empty;
}
int JavaArg::asInt() const {
    return valueOr(value_, 0);
}
bool JavaArg::asBool() const {
    return valueOr(value_, false);
}
float JavaArg::asFloat() const {
    return valueOr(value_, 0.0f);
}
double JavaArg::asDouble() const {
    return valueOr(value_, 0.0);
}
std::int64_t JavaArg::asLong() const {
    return valueOr(value_, std::int64_t{0});
}

JavaBridge& JavaBridge::getInstance() {
    auto& backend = backendSlot();
    // The do-nothing backend has an owner too: the thread whose call creates it here.
    if (!backend) backend = std::make_unique<NoJavaSide>();
    return *backend;
}

void JavaBridge::setBackend(std::unique_ptr<JavaBridge> backend) {
    // The assignment destroys the previous backend, so references taken from getInstance before it
    // must no longer be used.
    backendSlot() = std::move(backend);
}

void JavaBridge::callStaticWith(const std::string& className, const std::string& method,
                                const std::string& signature, const std::vector<JavaArg>& args) {
    if (!onOwnerThread(className + "." + method)) return;
    if (!matches(signature, args)) {
        logError("java", className + "." + method + signature + ": " + std::to_string(args.size()) +
                             " argument(s) do not match the signature; not called");
        return;
    }
    invokeStatic(className, method, signature, args);
}

bool JavaBridge::registerNative(const std::string& className, const std::string& method,
                                const std::string& signature, void* function) {
    // The signature goes on unchecked, so a native method may return a value or take types that
    // JavaArg cannot carry.
    if (!onOwnerThread(className + "." + method)) return false;
    return bindNative(className, method, signature, function);
}

bool JavaBridge::onOwnerThread(const std::string& what) const {
    if (std::this_thread::get_id() == owner_) return true;
    logError("java", what + ": called off the main thread; not called");
    return false;
}

}  // namespace vl
