#pragma once
// Where the game's files are found. A name is looked up under the default root (the assets
// folder), then under each search path in the order added, then through its filename alias.
// Look-ups ask the file system each time; caches built on them (image sizes) follow
// getGeneration(), which changes with the root, a search path or an alias, and with
// purgeCachedEntries().
// Main thread only.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vl {

class FileUtils {
  public:
    static FileUtils& getInstance();

    // The folder every relative name and relative search path starts from ("" = the working folder).
    void setDefaultRoot(const std::string& dir);
    const std::string& getDefaultRoot() const { return root_; }

    // Appended after the root and the paths added before; a relative path is relative to the root.
    // A path already there (with or without its trailing '/') is ignored.
    void addSearchPath(const std::string& path);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }
    void clearSearchPaths();

    // A name that no search path holds resolves to the first of its candidates that exists. This is
    // how an asset name maps to a file installed elsewhere (a system font) without renaming it.
    void addFilenameAlias(const std::string& name, const std::vector<std::string>& candidatePaths);
    // Reads a JSON object of name -> array of candidate paths (the file itself is looked up like any
    // name). Returns false, and keeps the aliases it had, when the file is missing or malformed.
    bool loadFilenameAliases(const std::string& jsonFile);
    void clearFilenameAliases();

    // The path of an existing regular file for `name`, or "" when there is none. An absolute name is
    // returned as it is when it exists.
    std::string fullPathForFilename(const std::string& name) const;
    // Tells the caches built on look-ups to forget them (a file was replaced under a search path).
    void purgeCachedEntries();
    // Changes whenever caches built on look-ups must forget them.
    uint64_t getGeneration() const { return generation_; }
    bool isFileExist(const std::string& name) const;
    // The whole file; empty when it is missing or unreadable.
    std::vector<char> getDataFromFile(const std::string& name) const;
    std::string getStringFromFile(const std::string& name) const;

    // Where the game may write (its store lives here). Ends with '/'. By default
    // $XDG_DATA_HOME/velinora/, else ~/.local/share/velinora/; the folder is made on first use by
    // whoever writes there.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& dir);

  private:
    std::string underRoot(const std::string& path) const;

    std::string root_;
    std::vector<std::string> searchPaths_;
    std::map<std::string, std::vector<std::string>> aliases_;
    std::string writablePath_;
    uint64_t generation_ = 0;
};

}  // namespace vl
