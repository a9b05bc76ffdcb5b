#pragma once
// The shipped assets, fonts and settings, found the way the game finds them, for benchmarks of
// whole screens.
#include <string>

#include "engine/services/FileUtils.h"
#include "engine/services/Settings.h"
#include "game/shell/AssetPaths.h"

inline void useShippedAssets() {
    auto& files = vl::FileUtils::getInstance();
    const std::string assets = std::string(VELINORA_SOURCE_DIR) + "/assets";
    files.setDefaultRoot(assets);
    files.clearSearchPaths();
    addAssetSearchPaths(files);
    files.loadFilenameAliases(assets + "/fonts/aliases.json");
    vl::Settings::getInstance().load(assets + "/settings.json");
}
