/*
 * Serves bridge calls from two maps, one of C++ handlers and one of registered native functions,
 * both keyed by the exact class, method and signature. A call reaches invokeStatic only after the
 * base class has checked its thread and arguments, and then runs the matching handler in place.
 */
#include "engine/java/DesktopJavaBridge.h"

#include <memory>

namespace vl {

DesktopJavaBridge& DesktopJavaBridge::install() {
    auto bridge = std::make_unique<DesktopJavaBridge>();
    // Taken before the move empties the pointer. The backend slot owns the object, so this
    // reference is valid only until another backend is set.
    DesktopJavaBridge& installed = *bridge;
    setBackend(std::move(bridge));
    return installed;
}

void DesktopJavaBridge::setHandler(const std::string& className, const std::string& method,
                                   const std::string& signature, Handler handler) {
    Key key{className, method, signature};
    if (handler) {
        handlers_[key] = std::move(handler);
    } else {
        handlers_.erase(key);
    }
}

bool DesktopJavaBridge::bindNative(const std::string& className, const std::string& method,
                                   const std::string& signature, void* function) {
    // Registering the same method again overwrites the earlier function.
    natives_[Key{className, method, signature}] = function;
    return true;
}

void* DesktopJavaBridge::registeredNative(const std::string& className, const std::string& method,
                                          const std::string& signature) const {
    auto found = natives_.find(Key{className, method, signature});
    return found == natives_.end() ? nullptr : found->second;
}

void DesktopJavaBridge::invokeStatic(const std::string& className, const std::string& method,
                                     const std::string& signature, const std::vector<JavaArg>& args) {
    auto found = handlers_.find(Key{className, method, signature});
    if (found == handlers_.end()) return;
    // A copy, so a handler may replace or remove itself while it runs.
    Handler handler = found->second;
    handler(args);
}

}  // namespace vl
