#pragma once
// The configuration values of the build (server base, ad ids and keys, analytics ids, gift codes,
// the built-in share text). Their defaults live in one file, settings.json in the assets: a flat
// JSON object of string values. Values set at run time (command-line flags, the environment) win
// over the file, whenever it is loaded. A value whose key names a secret (isSecretKey) never shows in
// the log: the log masks it wherever a message quotes it. Main thread only.
#include <map>
#include <string>

namespace vl {

class Settings {
  public:
    static Settings& getInstance();

    // Reads `path` (looked up through FileUtils) and replaces the values read from a file before.
    // A missing or malformed file is logged and keeps the previous values; members that are not
    // strings are logged and skipped. Returns false when the file could not be used.
    bool load(const std::string& path);
    std::string getString(const std::string& key, const std::string& fallback = "") const;
    bool has(const std::string& key) const;
    // A run-time override of `key`, kept until clear().
    void set(const std::string& key, const std::string& value);
    // Every value in force (the file's, with the overrides over them), by key.
    std::map<std::string, std::string> values() const;
    // Forgets the file's values and the overrides (tests).
    void clear();

    // Keys, signatures and codes: a key that ends in "_key", "_signature" or "_secret", or begins
    // with "gift_code".
    static bool isSecretKey(const std::string& key);

  private:
    void maskSecretsInTheLog() const;

    std::map<std::string, std::string> fromFile_;
    std::map<std::string, std::string> overrides_;
};

}  // namespace vl
