/*
 * Holds the fixed folder list, built once on first use, and feeds it to a file lookup one by one.
 */
#include "game/shell/AssetPaths.h"

#include "engine/services/FileUtils.h"

const std::vector<std::string>& assetSearchPaths() {
    static const std::vector<std::string> paths = {"effect", "image", "fonts", "movie", "sound", "ss5player"};
    return paths;
}

void addAssetSearchPaths(vl::FileUtils& files) {
    for (const std::string& path : assetSearchPaths()) files.addSearchPath(path);
}
