// The typed values of the store, read from and changed in its in-memory copy, and when they are
// committed; the file behind it (KeyValueStore.cpp natively, the browser's storage in the web build)
// loads and commits them.
#include "engine/services/KeyValueStore.h"

#include <algorithm>

namespace vl {

// open() sets openAttempted_ before it tries the file, so a failed open is not repeated at each
// access.
void KeyValueStore::ensureOpen() {
    if (!openAttempted_) open(defaultPath());
}

// A key held under another kind counts as absent: after setInt("a", 5), getBool("a", true) gives
// the default, true. The pointer leads into entries_, so read it before the store changes.
const KeyValueStore::Entry* KeyValueStore::find(const std::string& key, Kind kind) {
    ensureOpen();
    auto it = entries_.find(key);
    return it != entries_.end() && it->second.kind == kind ? &it->second : nullptr;
}

bool KeyValueStore::getBool(const std::string& key, bool defaultValue) {
    const Entry* entry = find(key, Kind::Bool);
    return entry ? entry->number != 0 : defaultValue;
}

int32_t KeyValueStore::getInt(const std::string& key, int32_t defaultValue) {
    const Entry* entry = find(key, Kind::Int);
    return entry ? entry->number : defaultValue;
}

std::string KeyValueStore::getString(const std::string& key, const std::string& defaultValue) {
    const Entry* entry = find(key, Kind::String);
    return entry ? entry->text : defaultValue;
}

// The three setters end here. Only memory changes: the key joins dirty_, and the file waits for a
// commit.
void KeyValueStore::put(const std::string& key, Entry entry) {
    ensureOpen();
    auto it = entries_.find(key);
    if (it != entries_.end() && it->second == entry) return;  // unchanged: nothing to write
    entries_[key] = std::move(entry);
    dirty_.insert(key);
}

void KeyValueStore::setBool(const std::string& key, bool value) {
    put(key, Entry{Kind::Bool, value ? 1 : 0, {}});
}

void KeyValueStore::setInt(const std::string& key, int32_t value) {
    put(key, Entry{Kind::Int, value, {}});
}

void KeyValueStore::setString(const std::string& key, const std::string& value) {
    put(key, Entry{Kind::String, 0, value});
}

std::vector<KeyValueStore::Item> KeyValueStore::items() {
    ensureOpen();
    std::vector<Item> out;
    out.reserve(entries_.size());
    for (const auto& [key, entry] : entries_) {
        switch (entry.kind) {
            case Kind::Bool:
                out.push_back({key, "bool", entry.number ? "1" : "0"});
                break;
            case Kind::Int:
                out.push_back({key, "int", std::to_string(entry.number)});
                break;
            case Kind::String:
                out.push_back({key, "string", entry.text});
                break;
        }
    }
    std::sort(out.begin(), out.end(), [](const Item& a, const Item& b) { return a.key < b.key; });
    return out;
}

bool KeyValueStore::flush() {
    // Inside a transaction the commit is left to the last Transaction to end, so true here does
    // not mean the values are saved.
    if (openTransactions_ > 0) return true;
    return commit();
}

KeyValueStore::Transaction::Transaction(KeyValueStore& store) : store_(store) {
    ++store_.openTransactions_;
}

KeyValueStore::Transaction::~Transaction() {
    // Nested transactions only count: with two open, the inner one takes the count from 2 to 1 and
    // the outer from 1 to 0, which commits. There is no rollback, so leaving the scope early also
    // commits what was set.
    if (--store_.openTransactions_ == 0) store_.commit();
}

}  // namespace vl
