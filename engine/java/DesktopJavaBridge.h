#pragma once
// The Java side's stand-in where there is no VM (the desktop game, tests of the game's flows):
// C++ handlers keyed by (class, method, signature) receive the arguments. A call nobody handles is a
// no-op, exactly like a bridge method the Java side lacks.
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/java/JavaBridge.h"

namespace vl {

class DesktopJavaBridge : public JavaBridge {
  public:
    using Handler = std::function<void(const std::vector<JavaArg>& args)>;

    // Makes a new, empty stand-in the backend and returns it.
    static DesktopJavaBridge& install();

    // Replaces the handler of one method; an empty handler removes it.
    void setHandler(const std::string& className, const std::string& method, const std::string& signature,
                    Handler handler);

    // The function last registered for that native method, or nullptr.
    void* registeredNative(const std::string& className, const std::string& method,
                           const std::string& signature) const;

  protected:
    // Remembers the binding so a test can see it; the stand-in never calls it (its handlers call the
    // game's plain callback functions directly).
    bool bindNative(const std::string& className, const std::string& method, const std::string& signature,
                    void* function) override;
    void invokeStatic(const std::string& className, const std::string& method, const std::string& signature,
                      const std::vector<JavaArg>& args) override;

  private:
    using Key = std::tuple<std::string, std::string, std::string>;
    std::map<Key, Handler> handlers_;
    std::map<Key, void*> natives_;
};

}  // namespace vl
