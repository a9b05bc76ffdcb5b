// The store's trust in its file and its recovery from one it cannot trust: which file is opened, what
// is done with a damaged file or a foreign WAL, and how a file that cannot be written is still read.
// KeyValueStore.h states the promise.
#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/StoreCheckpointer.h"

namespace vl {
namespace {

const char* const kTag = "KeyValueStore";

// Codes that say the file itself is not a usable store, as opposed to one we cannot reach right now
// (permissions, a full disk, a lock held elsewhere). SQLITE_ERROR is what another schema gives.
bool meansDamaged(int rc) {
    return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT || rc == SQLITE_ERROR;
}

bool exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

bool nonEmptyFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
}

// A free "<path>.<label>-<time>" name.
std::string asideName(const std::string& path, const std::string& label) {
    std::string base = path + "." + label + "-" + std::to_string(Clock::now());
    std::string aside = base;
    for (int n = 2; exists(aside) || exists(aside + "-wal"); ++n) aside = base + "-" + std::to_string(n);
    return aside;
}

// Renames the file and its WAL (when it holds anything) to a free "<path>.damaged-<time>" name and
// drops the shared memory, which only indexes the WAL. Returns the new name, or "" when the main
// file could not be renamed.
std::string moveAside(const std::string& path) {
    std::string aside = asideName(path, "damaged");
    if (std::rename(path.c_str(), aside.c_str()) != 0) return "";
    std::error_code ec;
    if (nonEmptyFile(path + "-wal")) {
        std::rename((path + "-wal").c_str(), (aside + "-wal").c_str());
    } else {
        std::filesystem::remove(path + "-wal", ec);
    }
    std::filesystem::remove(path + "-shm", ec);
    return aside;
}

// The first of the store's files that is a symbolic link, or "". A link in the data folder leads
// somewhere we did not choose (another program's database, a file a dangling link would create),
// so none of them is followed.
std::string linkAmongFiles(const std::string& path) {
    for (const char* suffix : {"", "-wal", "-journal", "-shm"}) {
        struct stat info {};
        const std::string file = path + suffix;
        if (::lstat(file.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) return file;
    }
    return "";
}

}  // namespace

bool KeyValueStore::open(const std::string& path) {
    close();
    openAttempted_ = true;
    path_ = path;
    std::error_code ec;
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);

    Snapshot loaded;
    std::string error;
    Failure failure = Failure::None;
    if (openFile(path, loaded, error, failure)) {
        entries_ = std::move(loaded.entries);
        backing_ = Backing::File;
        return true;
    }
    if (failure == Failure::Damaged) return openDamaged(path, error);
    if (failure == Failure::Linked) {
        backing_ = Backing::Unreadable;
        logError(kTag, "cannot use " + path + " (" + error +
                           "); following it is refused, so this run keeps its values in memory only and "
                           "leaves the link and what it points at as they are");
        return false;
    }
    if (!exists(path)) {
        backing_ = Backing::Detached;
        logError(kTag, "cannot open " + path + " (" + error +
                           "); keeping values in memory and trying to write at each flush");
        return false;
    }
    if (readWithoutWriting(path, loaded)) {
        entries_ = std::move(loaded.entries);
        backing_ = Backing::ReadOnly;
        logError(kTag, "cannot write " + path + " (" + error +
                           "); read it without writing, keeping changes in memory and trying to write "
                           "at each flush");
        return false;
    }
    backing_ = Backing::Unreadable;
    logError(kTag, "cannot read " + path + " (" + error +
                       "); keeping this run in memory only and leaving the file as it is");
    return false;
}

bool KeyValueStore::openDamaged(const std::string& path, const std::string& error) {
    std::string aside = moveAside(path);
    if (aside.empty()) {
        backing_ = Backing::Unreadable;
        logError(kTag, path + " is not a usable store (" + error +
                           ") and cannot be moved aside; keeping values in memory only");
        return false;
    }
    Snapshot fresh;
    std::string freshError;
    Failure failure = Failure::None;
    if (!openFile(path, fresh, freshError, failure)) {
        backing_ = Backing::Detached;
        logError(kTag, path + " is not a usable store (" + error + "); moved it to " + aside +
                           ", but a fresh store cannot be made (" + freshError +
                           "); keeping values in memory and trying to write at each flush");
        return false;
    }
    entries_ = std::move(fresh.entries);
    backing_ = Backing::File;
    logError(kTag, path + " is not a usable store (" + error + "); moved it to " + aside +
                       " and started a fresh store");
    return true;
}

bool KeyValueStore::openFile(const std::string& path, Snapshot& loaded, std::string& error,
                             Failure& failure) {
    if (const std::string link = linkAmongFiles(path); !link.empty()) {
        error = link + " is a symbolic link";
        failure = Failure::Linked;
        return false;
    }
    // A WAL beside the file is checked against what the file alone holds before it is trusted.
    Snapshot fileAlone;
    bool judgeLog =
        nonEmptyFile(path) && nonEmptyFile(path + "-wal") && readDatabaseFileAlone(path, fileAlone);
    if (openWritable(path, judgeLog ? &fileAlone : nullptr, loaded, error, failure)) return true;
    if (failure != Failure::UntrustedLog) return false;
    std::string aside;
    if (!setLogAside(path, aside)) {
        error = "its write-ahead log does not belong to it and cannot be set aside";
        failure = Failure::Unreachable;
        return false;
    }
    loaded = Snapshot();
    if (!openWritable(path, nullptr, loaded, error, failure)) return false;
    logError(kTag, path + "-wal does not belong to " + path +
                       " (another store's, or an older one of this store); set it aside as " + aside +
                       "-wal beside a copy of the database and kept what the database held");
    return true;
}

bool KeyValueStore::openWritable(const std::string& path, const Snapshot* fileAlone, Snapshot& loaded,
                                 std::string& error, Failure& failure) {
    auto fail = [&](int rc) {
        error = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        failure = meansDamaged(rc) ? Failure::Damaged : Failure::Unreachable;
        closeFile();
        return false;
    };
    // No-follow as well, for a link planted between the check above and this open.
    int rc = sqlite3_open_v2(path.c_str(), &db_,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    // Until the log is trusted, closing must not copy it into the file.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(db_, 2000);
    // Everything that can reject the file only reads it, so a rejected file is moved aside unchanged.
    rc = readSnapshot(db_, loaded);
    // Only what the pages say judges the log: a file out of reach now (a full disk) says nothing.
    if (fileAlone && (rc == SQLITE_OK || meansDamaged(rc)) && !logBelongs(*fileAlone, loaded, rc)) {
        closeFile();
        error = "its write-ahead log does not belong to it";
        failure = Failure::UntrustedLog;
        return false;
    }
    if (rc != SQLITE_OK) return fail(rc);
    if (loaded.integrity != "ok") {
        closeFile();
        error = "integrity check: " + loaded.integrity;
        failure = Failure::Damaged;
        return false;
    }
    rc = configureWritable(loaded);
    if (rc != SQLITE_OK) return fail(rc);
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) fileId_ = {uint64_t(info.st_dev), uint64_t(info.st_ino)};
    if (!checkpointsOnMainThread_)
        checkpointer_ = std::make_unique<StoreCheckpointer>(path, syncEveryCommit_);
    failure = Failure::None;
    return true;
}

// The database file without its WAL: an immutable open reads the file's own pages only.
bool KeyValueStore::readDatabaseFileAlone(const std::string& path, Snapshot& out) {
    sqlite3* db = nullptr;
    std::string uri = "file:" + path + "?immutable=1";
    int rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOFOLLOW,
                             nullptr);
    if (rc == SQLITE_OK) rc = readSnapshot(db, out);
    sqlite3_close(db);
    return rc == SQLITE_OK && out.integrity == "ok";
}

bool KeyValueStore::readWithoutWriting(const std::string& path, Snapshot& out) {
    Snapshot fileAlone;
    bool fileReadable = readDatabaseFileAlone(path, fileAlone);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW, nullptr);
    if (rc == SQLITE_OK) rc = readSnapshot(db, out);
    sqlite3_close(db);
    bool withLog = rc == SQLITE_OK && out.integrity == "ok";
    if (withLog && (!fileReadable || logBelongs(fileAlone, out, SQLITE_OK))) return true;
    // The WAL cannot be read here (no shared memory can be made in a read-only folder) or is not
    // this store's: the file alone is the last checkpoint, far better than nothing.
    if (!fileReadable) return false;
    out = std::move(fileAlone);
    return true;
}

bool KeyValueStore::logBelongs(const Snapshot& fileAlone, const Snapshot& withLog, int rc) {
    if (rc != SQLITE_OK || withLog.integrity != "ok") return false;
    if (fileAlone.identity.empty()) return true;  // made before identities: nothing to check against
    return withLog.identity == fileAlone.identity && withLog.generation >= fileAlone.generation;
}

// Renames the WAL to "<path>.untrusted-log-<time>-wal" beside a copy of the database named
// "<path>.untrusted-log-<time>", and drops the shared memory of the old log.
bool KeyValueStore::setLogAside(const std::string& path, std::string& aside) {
    aside = asideName(path, "untrusted-log");
    if (std::rename((path + "-wal").c_str(), (aside + "-wal").c_str()) != 0) return false;
    std::error_code ec;
    std::filesystem::copy_file(path, aside, ec);  // for a look later; the log is what matters
    std::filesystem::remove(path + "-shm", ec);
    return true;
}

}  // namespace vl
