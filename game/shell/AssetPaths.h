#pragma once
// The folders under the asset root that the game looks in, in the order it adds them at launch.
// The linter and the tests resolve assets through the same list, so they see what the game sees.
#include <string>
#include <vector>

namespace vl {
class FileUtils;
}

const std::vector<std::string>& assetSearchPaths();
// Appends the folders to `files`' search paths, in order.
void addAssetSearchPaths(vl::FileUtils& files);
