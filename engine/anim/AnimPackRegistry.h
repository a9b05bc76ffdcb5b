#pragma once
// The packs the game has registered, by file name. A pack is registered once ("tap_effect.ssbp")
// and players find it by that name or without its extension ("tap_effect"). Main thread only.
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/anim/AnimPack.h"

namespace vl {

class AnimPackRegistry {
  public:
    static AnimPackRegistry& getInstance();

    // Reads the pack through the file search paths and resolves its part images. Registering a name
    // again keeps the pack already loaded. A missing or malformed file registers nothing, is logged
    // once, and answers false: players on it end at once.
    bool addPack(const std::string& fileName);
    // nullptr when no pack of that name is registered.
    std::shared_ptr<const AnimPack> findPack(const std::string& name) const;
    void removeAllPacks();

    // One log line per distinct `key` for the life of the process (or until removeAllPacks).
    void warnOnce(const std::string& key, const std::string& message);

    static std::string keyFor(const std::string& fileName);

  private:
    std::map<std::string, std::shared_ptr<const AnimPack>> packs_;
    std::set<std::string> warned_;
};

}  // namespace vl
