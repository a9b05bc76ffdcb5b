/*
 * Turns asset names into paths of existing files and reads their contents. fullPathForFilename
 * does the searching, and the existence test, the readers and the alias loader all go through it.
 * Changes to the root, the search paths or the aliases end in purgeCachedEntries, which raises the
 * generation number that outside caches compare with their own.
 */
#include "engine/services/FileUtils.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/services/Json.h"

namespace vl {
namespace {

bool isAbsolute(const std::string& path) {
    return !path.empty() && path[0] == '/';
}

bool isRegularFile(const std::string& path) {
    struct stat st;
    // stat follows symbolic links, so a link to a regular file counts; a folder does not.
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string joinPath(const std::string& dir, const std::string& name) {
    // With an empty root the name stays relative to the working folder; adding a '/' would point
    // it at the file system's root.
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

std::string withTrailingSlash(std::string dir) {
    // An empty path stays empty and does not become "/"; setWritablePath("") thus brings the
    // default back.
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

std::string defaultWritablePath() {
    // A relative XDG_DATA_HOME is ignored, as the XDG rules ask, and HOME is tried next.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && isAbsolute(xdg))
        return joinPath(xdg, "velinora/");
    if (const char* home = std::getenv("HOME"); home && *home)
        return joinPath(home, ".local/share/velinora/");
    return "./";
}

bool readCandidates(const picojson::value& list, std::vector<std::string>& out) {
    if (!list.is<picojson::array>()) return false;
    for (const picojson::value& item : list.get<picojson::array>()) {
        // Earlier items are already in out when this fails, so the caller has to discard it.
        if (!item.is<std::string>()) return false;
        out.push_back(item.get<std::string>());
    }
    return true;
}

}  // namespace

FileUtils& FileUtils::getInstance() {
    static FileUtils instance;
    return instance;
}

void FileUtils::setDefaultRoot(const std::string& dir) {
    root_ = dir;
    purgeCachedEntries();
}

void FileUtils::addSearchPath(const std::string& path) {
    // Launching again adds the same folders again; a repeated path would only slow every look-up.
    auto same = [&path](const std::string& known) {
        // Only the text is compared: "fonts" and "fonts/" are the same, "./fonts" is another path.
        return withTrailingSlash(known) == withTrailingSlash(path);
    };
    if (std::find_if(searchPaths_.begin(), searchPaths_.end(), same) != searchPaths_.end()) return;
    searchPaths_.push_back(path);
    purgeCachedEntries();
}

void FileUtils::clearSearchPaths() {
    searchPaths_.clear();
    purgeCachedEntries();
}

void FileUtils::addFilenameAlias(const std::string& name, const std::vector<std::string>& candidatePaths) {
    // A second call for the same name replaces its candidates; it does not add to them.
    aliases_[name] = candidatePaths;
    purgeCachedEntries();
}

void FileUtils::purgeCachedEntries() {
    // Nothing is stored here to clear; a cache notices that the number differs from the one it
    // saw.
    ++generation_;
}

bool FileUtils::loadFilenameAliases(const std::string& jsonFile) {
    std::string path = fullPathForFilename(jsonFile);
    if (path.empty()) {
        logWarning("FileUtils", "alias file not found: " + jsonFile);
        return false;
    }
    picojson::value root;
    std::string error;
    if (!parseJson(getStringFromFile(path), root, &error) || !root.is<picojson::object>()) {
        logWarning("FileUtils", "alias file " + path + " is not a JSON object " + error);
        return false;
    }
    // Entries gather here first, so a bad one halfway through leaves aliases_ untouched.
    std::map<std::string, std::vector<std::string>> loaded;
    for (const auto& [name, list] : root.get<picojson::object>()) {
        if (!readCandidates(list, loaded[name])) {
            logWarning("FileUtils", "alias file " + path + ": \"" + name + "\" is not an array of paths");
            return false;
        }
    }
    // Names absent from the file keep their aliases. A name with an empty array replaces its old
    // candidates with none.
    for (auto& [name, candidates] : loaded) aliases_[name] = std::move(candidates);
    purgeCachedEntries();
    return true;
}

void FileUtils::clearFilenameAliases() {
    aliases_.clear();
    purgeCachedEntries();
}

std::string FileUtils::underRoot(const std::string& path) const {
    return isAbsolute(path) ? path : joinPath(root_, path);
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return "";

    // An absolute name skips the search paths, but when no such file exists it can still match an
    // alias below.
    if (isAbsolute(name)) {
        if (isRegularFile(name)) return name;
    } else {
        if (std::string path = underRoot(name); isRegularFile(path)) return path;
        for (const std::string& dir : searchPaths_) {
            // With root "/data", search path "fonts" and name "a.ttf" this tries
            // "/data/fonts/a.ttf".
            if (std::string path = joinPath(underRoot(dir), name); isRegularFile(path)) return path;
        }
    }
    auto alias = aliases_.find(name);
    if (alias == aliases_.end()) return "";
    for (const std::string& candidate : alias->second) {
        // Candidates are tried under the root only, not in the search paths or as aliases again,
        // so aliases cannot form a loop.
        if (std::string path = underRoot(candidate); isRegularFile(path)) return path;
    }
    return "";
}

bool FileUtils::isFileExist(const std::string& name) const {
    return !fullPathForFilename(name).empty();
}

std::vector<char> FileUtils::getDataFromFile(const std::string& name) const {
    std::string path = fullPathForFilename(name);
    if (path.empty()) return {};
    std::ifstream in(path, std::ios::binary);
    // A stream that failed to open yields no characters, so the result is empty, just as for an
    // empty file; isFileExist tells a missing file from an empty one.
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string FileUtils::getStringFromFile(const std::string& name) const {
    std::vector<char> data = getDataFromFile(name);
    return std::string(data.begin(), data.end());
}

std::string FileUtils::getWritablePath() const {
    // The default is worked out on each call, so it follows the environment until a path is set.
    return writablePath_.empty() ? defaultWritablePath() : writablePath_;
}

void FileUtils::setWritablePath(const std::string& dir) {
    writablePath_ = withTrailingSlash(dir);
}

}  // namespace vl
