// The store in the browser: the whole set of values as one JSON document under one key of the
// page's local storage. One setItem replaces the document, so a flush commits every key it carries
// or none; once setItem returns, a reload of the page (or a new tab) reads the new document. A
// document that does not parse is set aside under another key with one log line, and a fresh store
// starts; an entry of the wrong shape is dropped alone. A full or refused storage keeps the values in
// memory: the flush reports false and the next one tries again.
#include <emscripten.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Json.h"
#include "engine/services/KeyValueStore.h"

namespace vl {
namespace {

const char* const kTag = "KeyValueStore";
constexpr double kVersion = 1;

// 0: stored, 1: the storage refused it (full, or not allowed on this page).
EM_JS(int, vl_storage_set, (const char* key, const char* value), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
        return 0;
    } catch (e) {
        return 1;
    }
});
// The stored text, or null; a string the caller frees.
EM_JS(char*, vl_storage_get, (const char* key), {
    var value = null;
    try {
        value = window.localStorage.getItem(UTF8ToString(key));
    } catch (e) {
        return 0;
    }
    if (value == null) return 0;
    var length = lengthBytesUTF8(value) + 1;
    var p = _malloc(length);
    stringToUTF8(value, p, length);
    return p;
});
EM_JS(int, vl_storage_usable, (), {
    try {
        return window.localStorage ? 1 : 0;
    } catch (e) {
        return 0;
    }
});

std::string storageKey(const std::string& path) {
    return "velinora:" + path;
}

bool readStored(const std::string& key, std::string& out) {
    char* value = vl_storage_get(key.c_str());
    if (!value) return false;
    out = value;
    std::free(value);
    return true;
}

}  // namespace

KeyValueStore& KeyValueStore::getInstance() {
    static KeyValueStore store;
    return store;
}

std::string KeyValueStore::defaultPath() {
    return FileUtils::getInstance().getWritablePath() + "velinora.db";
}

KeyValueStore::KeyValueStore() = default;

KeyValueStore::~KeyValueStore() {
    close();
}

bool KeyValueStore::open(const std::string& path) {
    close();
    openAttempted_ = true;
    path_ = path;
    if (!vl_storage_usable()) {
        logError(kTag, "the browser gives this page no storage; progress lasts until the page closes");
        backing_ = Backing::Detached;
        lastFlushFailed_ = true;
        return false;
    }
    backing_ = Backing::File;
    std::string text;
    if (!readStored(storageKey(path), text)) return true;
    picojson::value document;
    std::string error;
    bool parsed = parseJson(text, document, &error);
    const picojson::value* items = nullptr;
    if (parsed && document.is<picojson::object>() && document.contains("items") &&
        document.get("items").is<picojson::object>()) {
        items = &document.get("items");
    }
    if (!items) {
        std::string aside = storageKey(path) + ".damaged-" + std::to_string(Clock::now());
        vl_storage_set(aside.c_str(), text.c_str());
        logError(kTag, "the stored values could not be read (" + (parsed ? "not a store" : error) +
                           "); kept them as " + aside + " and started a fresh store");
        return true;
    }
    for (const auto& [key, value] : items->get<picojson::object>()) {
        if (!value.is<picojson::array>() || value.get<picojson::array>().size() != 2) continue;
        const picojson::array& pair = value.get<picojson::array>();
        if (!pair[0].is<double>()) continue;
        double kind = pair[0].get<double>();
        if (kind == double(Kind::String) && pair[1].is<std::string>()) {
            entries_[key] = Entry{Kind::String, 0, pair[1].get<std::string>()};
        } else if ((kind == double(Kind::Int) || kind == double(Kind::Bool)) && pair[1].is<double>()) {
            double n = pair[1].get<double>();
            if (n < double(INT32_MIN) || n > double(INT32_MAX) || n != double(int64_t(n))) continue;
            entries_[key] = Entry{kind == double(Kind::Int) ? Kind::Int : Kind::Bool, int32_t(n), {}};
        }
    }
    return true;
}

void KeyValueStore::close() {
    if (!dirty_.empty()) commit();
    entries_.clear();
    dirty_.clear();
    path_.clear();
    backing_ = Backing::Detached;
    openAttempted_ = false;
    lastFlushFailed_ = false;
}

bool KeyValueStore::commit() {
    if (dirty_.empty()) return true;
    if (path_.empty()) return false;
    picojson::object items;
    for (const auto& [key, entry] : entries_) {
        picojson::array pair{
            picojson::value(double(entry.kind)),
            entry.kind == Kind::String ? picojson::value(entry.text) : picojson::value(double(entry.number))};
        items[key] = picojson::value(pair);
    }
    picojson::object document{{"version", picojson::value(kVersion)}, {"items", picojson::value(items)}};
    std::string text = picojson::value(document).serialize();
    if (vl_storage_set(storageKey(path_).c_str(), text.c_str()) != 0) {
        if (!lastFlushFailed_)
            logError(kTag, "the browser refused to store the values; keeping them in memory");
        lastFlushFailed_ = true;
        return false;
    }
    if (lastFlushFailed_) logWarning(kTag, "storing the values again");
    lastFlushFailed_ = false;
    backing_ = Backing::File;
    dirty_.clear();
    return true;
}

int KeyValueStore::completedCheckpoints() const {
    return 0;
}

}  // namespace vl
