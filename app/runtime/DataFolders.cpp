/*
 * Builds the ordered list of places that may hold the game's data and picks the first that fits.
 * dataRoots makes the list from the executable's folder and the XDG variable; findDataFolders and
 * findDataFile walk it. Nothing is cached: the shorter overloads read the executable's path and
 * the environment on each call.
 */
#include "app/runtime/DataFolders.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>

namespace runtime {
namespace {

namespace fs = std::filesystem;

// With the error code a missing or unreadable path is simply false, where the plain overload could
// throw.
bool isFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool isFolder(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

// "a/b/../c" as "a/c", so messages name the places a person would look.
std::string tidy(const fs::path& path) {
    return path.lexically_normal().string();
}

// "/usr/share::local:/opt" gives "/usr/share" and "/opt".
std::vector<std::string> splitPaths(const std::string& list) {
    std::vector<std::string> parts;
    size_t start = 0;
    // `start` may equal the size, after a trailing colon or for an empty list; that last entry is
    // empty and is dropped.
    while (start <= list.size()) {
        size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        // An empty or relative entry is not a data folder (the XDG rules ignore relative ones).
        if (end > start && list[start] == '/') parts.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

}  // namespace

std::string executableDir() {
    char buffer[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) return "";
    // readlink writes no terminating zero, so the string is built from the returned length.
    return fs::path(std::string(buffer, size_t(length))).parent_path().string();
}

// For "/opt/v/bin" the first two roots are "/opt/v/bin" and "/opt/v/share/velinora".
std::vector<std::string> dataRoots(const std::string& exeDir, const char* xdgDataDirs) {
    std::vector<std::string> roots;
    // An unknown executable folder must add no roots, or they would be relative to the current
    // directory.
    if (!exeDir.empty()) {
        roots.push_back(tidy(exeDir));
        roots.push_back(tidy(fs::path(exeDir) / ".." / "share" / "velinora"));
    }
    std::string list = xdgDataDirs && *xdgDataDirs ? xdgDataDirs : "/usr/local/share:/usr/share";
    for (const std::string& dir : splitPaths(list)) roots.push_back(tidy(fs::path(dir) / "velinora"));
    return roots;
}

DataFolders findDataFolders(const std::string& chosenAssets, const std::vector<std::string>& roots) {
    DataFolders found;
    std::vector<std::string> serverCandidates;
    if (!chosenAssets.empty()) {
        found.looked.push_back(chosenAssets);
        // A chosen folder that does not exist leaves `assets` empty; the roots are not tried in
        // its place, though they still supply server candidates.
        if (isFolder(chosenAssets)) found.assets = chosenAssets;
        // Made absolute first, so that a relative name has a parent to step to: "/data/assets"
        // gives "/data/server".
        serverCandidates.push_back(tidy(fs::absolute(chosenAssets) / ".." / "server"));
    }
    for (const std::string& root : roots) {
        const std::string assets = tidy(fs::path(root) / "assets");
        if (chosenAssets.empty()) {
            found.looked.push_back(assets);
            // The first match wins, but later roots are still recorded in `looked`.
            if (found.assets.empty() && isFile(fs::path(assets) / "settings.json")) found.assets = assets;
        }
        serverCandidates.push_back(tidy(fs::path(root) / "server"));
    }
    // The server folder counts only when it holds a velinora folder, and may come from another
    // root than the assets.
    for (const std::string& server : serverCandidates)
        if (isFolder(fs::path(server) / "velinora")) {
            found.server = server;
            break;
        }
    return found;
}

DataFolders findDataFolders(const std::string& chosenAssets) {
    return findDataFolders(chosenAssets, dataRoots(executableDir(), std::getenv("XDG_DATA_DIRS")));
}

std::string findDataFile(const std::string& name) {
    for (const std::string& root : dataRoots(executableDir(), std::getenv("XDG_DATA_DIRS")))
        if (isFile(fs::path(root) / name)) return tidy(fs::path(root) / name);
    return "";
}

std::string missingAssetsMessage(const DataFolders& folders) {
    std::string text = "no assets folder found: looked in ";
    for (size_t i = 0; i < folders.looked.size(); ++i) text += (i ? ", " : "") + folders.looked[i];
    return text + "; name one with --assets DIR";
}

}  // namespace runtime
