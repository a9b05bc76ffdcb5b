#include "engine/services/KeyValueStore.h"

#include <algorithm>

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/services/FileUtils.h"

namespace vl {
namespace {

const char* const kTag = "KeyValueStore";
const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT "
    "ROWID";
const char* const kUpsert =
    "INSERT INTO kv(key, kind, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";

// Codes that say the file itself is not a usable store, as opposed to one we cannot reach right now
// (permissions, a full disk, a lock held elsewhere). SQLITE_ERROR is what another schema gives.
bool meansDamaged(int rc) {
    return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT || rc == SQLITE_ERROR;
}

bool exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

// Renames the file and its WAL and shared-memory files to a free "<path>.damaged-<time>" name.
// Returns the new name, or "" when the main file could not be renamed.
std::string moveAside(const std::string& path) {
    std::string base = path + ".damaged-" + std::to_string(Clock::now());
    std::string aside = base;
    for (int n = 2; exists(aside); ++n) aside = base + "-" + std::to_string(n);
    if (std::rename(path.c_str(), aside.c_str()) != 0) return "";
    for (const char* suffix : {"-wal", "-shm"}) {
        if (exists(path + suffix)) std::rename((path + suffix).c_str(), (aside + suffix).c_str());
    }
    return aside;
}

bool stepDone(sqlite3_stmt* statement) {
    int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    return rc == SQLITE_DONE;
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
    std::error_code ec;
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);

    std::string error;
    bool damaged = false;
    if (openFile(path, error, damaged)) return true;
    if (!damaged) {
        logError(kTag, "cannot open " + path + " (" + error + "); keeping values in memory only");
        return false;
    }
    std::string aside = moveAside(path);
    if (aside.empty()) {
        logError(kTag, path + " is not a usable store (" + error +
                           ") and cannot be moved aside; keeping values in memory only");
        return false;
    }
    std::string freshError;
    if (!openFile(path, freshError, damaged)) {
        logError(kTag, path + " is not a usable store (" + error + "); moved it to " + aside +
                           ", but a fresh store cannot be made (" + freshError +
                           "); keeping values in memory only");
        return false;
    }
    logError(kTag, path + " is not a usable store (" + error + "); moved it to " + aside +
                       " and started a fresh store");
    return true;
}

bool KeyValueStore::openFile(const std::string& path, std::string& error, bool& damaged) {
    auto fail = [&](int rc) {
        error = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        damaged = meansDamaged(rc);
        closeFile();
        entries_.clear();
        return false;
    };
    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_busy_timeout(db_, 2000);
    // Everything that can reject the file only reads it, so a rejected file is moved aside unchanged.
    std::string verdict;
    rc = querySingleText("PRAGMA quick_check", verdict);
    if (rc != SQLITE_OK) return fail(rc);
    if (verdict != "ok") {
        closeFile();
        error = "integrity check: " + verdict;
        damaged = true;
        return false;
    }
    std::string tableCount;
    rc = querySingleText("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'kv'",
                         tableCount);
    if (rc == SQLITE_OK && tableCount != "0") rc = loadEntries();
    if (rc != SQLITE_OK) return fail(rc);
    for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL", kSchema}) {
        rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return fail(rc);
    }
    rc = prepareStatements();
    if (rc != SQLITE_OK) return fail(rc);
    return true;
}

int KeyValueStore::querySingleText(const char* sql, std::string& out) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(statement, 0);
        out = text ? reinterpret_cast<const char*>(text) : "";
        rc = SQLITE_OK;
    }
    sqlite3_finalize(statement);
    return rc;
}

int KeyValueStore::prepareStatements() {
    struct Wanted {
        sqlite3_stmt** statement;
        const char* sql;
    };
    for (Wanted w : {Wanted{&begin_, "BEGIN IMMEDIATE"}, Wanted{&commit_, "COMMIT"},
                     Wanted{&rollback_, "ROLLBACK"}, Wanted{&upsert_, kUpsert}}) {
        int rc = sqlite3_prepare_v3(db_, w.sql, -1, SQLITE_PREPARE_PERSISTENT, w.statement, nullptr);
        if (rc != SQLITE_OK) return rc;
    }
    return SQLITE_OK;
}

int KeyValueStore::loadEntries() {
    sqlite3_stmt* select = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM kv", -1, &select, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        std::string key(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)),
                        sqlite3_column_bytes(select, 0));
        Entry entry;
        int kind = sqlite3_column_int(select, 1);
        if (kind == static_cast<int>(Kind::String)) {
            entry.kind = Kind::String;
            const unsigned char* text = sqlite3_column_text(select, 2);
            if (text) entry.text.assign(reinterpret_cast<const char*>(text), sqlite3_column_bytes(select, 2));
        } else if (kind == static_cast<int>(Kind::Bool) || kind == static_cast<int>(Kind::Int)) {
            entry.kind = static_cast<Kind>(kind);
            entry.number = sqlite3_column_int(select, 2);
        } else {
            continue;  // not a kind this version writes
        }
        entries_[std::move(key)] = std::move(entry);
    }
    sqlite3_finalize(select);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

void KeyValueStore::closeFile() {
    for (sqlite3_stmt** statement : {&begin_, &commit_, &rollback_, &upsert_}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    sqlite3_close(db_);
    db_ = nullptr;
}

void KeyValueStore::close() {
    if (db_) flush();
    closeFile();
    entries_.clear();
    dirty_.clear();
    path_.clear();
    openAttempted_ = false;
    lastFlushFailed_ = false;
}

void KeyValueStore::ensureOpen() {
    if (!openAttempted_) open(defaultPath());
}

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
    if (dirty_.empty()) return true;
    if (!db_) return false;
    std::string error = writeDirty();
    if (!error.empty()) {
        if (!lastFlushFailed_) logError(kTag, "cannot write " + path_ + ": " + error);
        lastFlushFailed_ = true;
        return false;
    }
    lastFlushFailed_ = false;
    dirty_.clear();
    return true;
}

std::string KeyValueStore::writeDirty() {
    auto abandon = [this] {
        std::string error = sqlite3_errmsg(db_);
        if (!sqlite3_get_autocommit(db_)) stepDone(rollback_);
        return error;
    };
    if (!stepDone(begin_)) return abandon();
    for (const std::string& key : dirty_) {
        const Entry& entry = entries_.at(key);
        sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(upsert_, 2, static_cast<int>(entry.kind));
        if (entry.kind == Kind::String) {
            sqlite3_bind_text(upsert_, 3, entry.text.data(), static_cast<int>(entry.text.size()),
                              SQLITE_STATIC);
        } else {
            sqlite3_bind_int(upsert_, 3, entry.number);
        }
        if (!stepDone(upsert_)) return abandon();
    }
    if (!stepDone(commit_)) return abandon();
    return "";
}

}  // namespace vl
