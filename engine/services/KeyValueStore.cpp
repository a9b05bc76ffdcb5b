#include "engine/services/KeyValueStore.h"

#include <algorithm>

#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdio>
#include <random>

#include "engine/core/Log.h"
#include "engine/services/FileUtils.h"
#include "engine/services/StoreCheckpointer.h"

namespace vl {
namespace {

const char* const kTag = "KeyValueStore";
const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT "
    "ROWID";
// One row, written by every commit: its page sits at a fixed place, so a WAL always brings it.
const char* const kMetaSchema =
    "CREATE TABLE IF NOT EXISTS meta(id INTEGER PRIMARY KEY CHECK(id = 1), identity TEXT NOT NULL, "
    "generation INTEGER NOT NULL)";
const char* const kUpsert =
    "INSERT INTO kv(key, kind, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
// Commits between two nudges of the checkpointer: a few hundred WAL pages.
const int kCommitsPerCheckpoint = 100;

bool stepDone(sqlite3_stmt* statement) {
    int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    return rc == SQLITE_DONE;
}

std::string newIdentity() {
    std::random_device random;
    char text[33];
    for (int i = 0; i < 4; ++i) std::snprintf(text + 8 * i, 9, "%08x", static_cast<unsigned>(random()));
    return text;
}

int querySingleText(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(statement, 0);
        out = text ? reinterpret_cast<const char*>(text) : "";
        rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        rc = SQLITE_OK;
    }
    sqlite3_finalize(statement);
    return rc;
}

bool hasTable(sqlite3* db, const char* name, int& rc) {
    std::string count;
    std::string sql =
        std::string("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = '") + name + "'";
    rc = querySingleText(db, sql.c_str(), count);
    return rc == SQLITE_OK && count != "0";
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

int KeyValueStore::configureWritable(Snapshot& loaded) {
    const char* sync = syncEveryCommit_ ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL";
    const char* checkpoints =
        checkpointsOnMainThread_ ? "PRAGMA wal_autocheckpoint=1000" : "PRAGMA wal_autocheckpoint=0";
    for (const char* sql : {"PRAGMA journal_mode=WAL", sync, checkpoints, kSchema, kMetaSchema}) {
        int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return rc;
    }
    if (loaded.identity.empty()) {
        // A new store, or one made before identities: give it one and put it in the file itself.
        loaded.identity = newIdentity();
        loaded.generation = std::max<int64_t>(loaded.generation, 0);
        std::string sql = "INSERT OR REPLACE INTO meta(id, identity, generation) VALUES(1, '" +
                          loaded.identity + "', " + std::to_string(loaded.generation) + ")";
        int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return rc;
        // Copied without syncing: only a log judged against a file without an identity is at
        // stake, and a sync here would be paid by every new store.
        sqlite3_exec(db_, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        sqlite3_exec(db_, sync, nullptr, nullptr, nullptr);
    }
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return prepareStatements();
}

int KeyValueStore::readSnapshot(sqlite3* db, Snapshot& out) {
    int rc = querySingleText(db, "PRAGMA quick_check", out.integrity);
    if (rc != SQLITE_OK || out.integrity != "ok") return rc;
    if (hasTable(db, "meta", rc)) {
        sqlite3_stmt* select = nullptr;
        rc = sqlite3_prepare_v2(db, "SELECT identity, generation FROM meta WHERE id = 1", -1, &select,
                                nullptr);
        if (rc != SQLITE_OK) return rc;
        if ((rc = sqlite3_step(select)) == SQLITE_ROW) {
            const unsigned char* identity = sqlite3_column_text(select, 0);
            out.identity = identity ? reinterpret_cast<const char*>(identity) : "";
            out.generation = sqlite3_column_int64(select, 1);
        }
        sqlite3_finalize(select);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) return rc;
    }
    if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE) return rc;
    if (!hasTable(db, "kv", rc)) return rc;
    sqlite3_stmt* select = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT key, kind, value FROM kv", -1, &select, nullptr);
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
        out.entries[std::move(key)] = std::move(entry);
    }
    sqlite3_finalize(select);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int KeyValueStore::prepareStatements() {
    struct Wanted {
        sqlite3_stmt** statement;
        const char* sql;
    };
    for (Wanted w : {Wanted{&begin_, "BEGIN IMMEDIATE"}, Wanted{&commit_, "COMMIT"},
                     Wanted{&rollback_, "ROLLBACK"}, Wanted{&upsert_, kUpsert},
                     Wanted{&nextGeneration_, "UPDATE meta SET generation = generation + 1 WHERE id = 1"}}) {
        int rc = sqlite3_prepare_v3(db_, w.sql, -1, SQLITE_PREPARE_PERSISTENT, w.statement, nullptr);
        if (rc != SQLITE_OK) return rc;
    }
    return SQLITE_OK;
}

void KeyValueStore::closeFile() {
    checkpointer_.reset();
    for (sqlite3_stmt** statement : {&begin_, &commit_, &rollback_, &upsert_, &nextGeneration_}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    sqlite3_close(db_);
    db_ = nullptr;
    fileId_ = logId_ = FileId();
    commitsSinceNudge_ = 0;
}

void KeyValueStore::close() {
    if (!dirty_.empty()) commit();  // a last try, also for a file that could not be written so far
    closeFile();
    entries_.clear();
    dirty_.clear();
    path_.clear();
    backing_ = Backing::Detached;
    openAttempted_ = false;
    lastFlushFailed_ = false;
}

bool KeyValueStore::commit() {
    if (dirty_.empty()) return true;
    if (!db_ && !reattach()) return false;
    std::string error = writeDirty();
    if (error.empty() && !stillAtPath()) {
        detach("the file was replaced or removed while the store had it open");
        return false;
    }
    if (!error.empty()) {
        if (!lastFlushFailed_) logError(kTag, "cannot write " + path_ + ": " + error);
        lastFlushFailed_ = true;
        return false;
    }
    if (logId_ == FileId()) {
        // The log exists from the first commit on; later commits must go to this same one.
        struct stat info {};
        if (::stat((path_ + "-wal").c_str(), &info) == 0)
            logId_ = {uint64_t(info.st_dev), uint64_t(info.st_ino)};
    }
    if (lastFlushFailed_ || backing_ != Backing::File) logWarning(kTag, "writing " + path_ + " again");
    lastFlushFailed_ = false;
    backing_ = Backing::File;
    dirty_.clear();
    if (++commitsSinceNudge_ >= kCommitsPerCheckpoint) {
        commitsSinceNudge_ = 0;
        if (checkpointer_) checkpointer_->nudge();
    }
    return true;
}

// The commit went to the files opened at the start; it only counts if they are still the ones at
// the path (a file replaced by another, or by a folder, takes the commit with it).
bool KeyValueStore::stillAtPath() const {
    auto same = [](const std::string& path, const FileId& id) {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
               FileId{uint64_t(info.st_dev), uint64_t(info.st_ino)} == id;
    };
    return same(path_, fileId_) && (logId_ == FileId() || same(path_ + "-wal", logId_));
}

void KeyValueStore::detach(const std::string& why) {
    if (!lastFlushFailed_) {
        logError(kTag, "cannot write " + path_ + ": " + why +
                           "; keeping values in memory and trying to write at each flush");
    }
    lastFlushFailed_ = true;
    // Closing must neither copy into nor delete what is at the path now.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    closeFile();
    backing_ = Backing::Detached;
    // Whatever is at the path now lacks this run's values: all of them go there when it can be used.
    for (const auto& [key, entry] : entries_) dirty_.insert(key);
}

// Tries to get a writable file back at the path. A file read at launch gets the keys changed since;
// a file that was missing or went away gets every key.
bool KeyValueStore::reattach() {
    if (backing_ == Backing::Unreadable || path_.empty()) return false;
    Snapshot onDisk;
    std::string error;
    Failure failure = Failure::None;
    if (!openFile(path_, onDisk, error, failure)) return false;
    if (backing_ == Backing::Detached) {
        for (const auto& [key, entry] : entries_) dirty_.insert(key);
    } else {
        // What could only be read in part at launch (the file without its log) is read whole now;
        // the keys this run changed win.
        for (auto& [key, entry] : onDisk.entries) {
            if (!dirty_.count(key)) entries_[key] = std::move(entry);
        }
    }
    return true;
}

int KeyValueStore::completedCheckpoints() const {
    return checkpointer_ ? checkpointer_->completed() : 0;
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
    if (!stepDone(nextGeneration_)) return abandon();
    if (!stepDone(commit_)) return abandon();
    return "";
}

}  // namespace vl
