/*
 * Keeps string settings in two maps, one filled from a JSON file by load() and one by set(), and
 * looks in the second first. The maps stay apart, so loading a file later does not undo an
 * override. Whenever either map changes, the secret values of both are handed to the log again.
 */
#include "engine/services/Settings.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Json.h"

namespace vl {

Settings& Settings::getInstance() {
    static Settings settings;
    return settings;
}

bool Settings::load(const std::string& path) {
    std::string fullPath = FileUtils::getInstance().fullPathForFilename(path);
    if (fullPath.empty()) {
        logWarning("Settings", "settings file not found: " + path);
        return false;
    }
    picojson::value root;
    std::string error;
    if (!parseJson(FileUtils::getInstance().getStringFromFile(fullPath), root, &error) ||
        !root.is<picojson::object>()) {
        logWarning("Settings", fullPath + " is not a JSON object " + error);
        return false;
    }
    // Gathered apart and moved in at the end, so the early returns above leave the old values
    // whole. The move replaces and does not merge: a key the new file lacks is gone.
    std::map<std::string, std::string> values;
    for (const auto& [key, value] : root.get<picojson::object>()) {
        if (value.is<std::string>()) {
            values[key] = value.get<std::string>();
        } else {
            logWarning("Settings", fullPath + ": \"" + key + "\" is not a string; ignored");
        }
    }
    fromFile_ = std::move(values);
    maskSecretsInTheLog();
    return true;
}

// The fallback is for absent keys only; a key set to an empty string gives that empty string.
std::string Settings::getString(const std::string& key, const std::string& fallback) const {
    if (auto it = overrides_.find(key); it != overrides_.end()) return it->second;
    if (auto it = fromFile_.find(key); it != fromFile_.end()) return it->second;
    return fallback;
}

bool Settings::has(const std::string& key) const {
    return overrides_.count(key) || fromFile_.count(key);
}

void Settings::set(const std::string& key, const std::string& value) {
    overrides_[key] = value;
    maskSecretsInTheLog();
}

std::map<std::string, std::string> Settings::values() const {
    std::map<std::string, std::string> all = fromFile_;
    for (const auto& [key, value] : overrides_) all[key] = value;
    return all;
}

void Settings::clear() {
    fromFile_.clear();
    overrides_.clear();
    maskSecretsInTheLog();
}

bool Settings::isSecretKey(const std::string& key) {
    auto endsWith = [&key](const std::string& end) {
        // The size test comes first because a key shorter than the ending would make the
        // subtraction wrap and compare throw. For "ad_key" and "_key" the comparison starts at 6 -
        // 4 = 2.
        return key.size() >= end.size() && key.compare(key.size() - end.size(), end.size(), end) == 0;
    };
    return endsWith("_key") || endsWith("_signature") || endsWith("_secret") ||
           key.rfind("gift_code", 0) == 0;
}

void Settings::maskSecretsInTheLog() const {
    std::vector<std::string> secrets;
    for (const auto& [key, value] : fromFile_)
        if (isSecretKey(key)) secrets.push_back(value);
    // A file value hidden by an override is still listed above, so both are masked.
    for (const auto& [key, value] : overrides_)
        if (isSecretKey(key)) secrets.push_back(value);
    setLogSecrets(std::move(secrets));
}

}  // namespace vl
