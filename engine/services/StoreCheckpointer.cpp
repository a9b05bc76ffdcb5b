/*
 * Runs a worker thread that sleeps until nudged, then checkpoints the write-ahead log through its
 * own SQLite connection. The other methods reach the worker only through flags and a counter
 * guarded by mutex_. The destructor raises the stop flag, wakes the worker and joins it.
 */
#include "engine/services/StoreCheckpointer.h"

#include <sqlite3.h>

namespace vl {

StoreCheckpointer::StoreCheckpointer(const std::string& path, bool fullSync)
    : path_(path), fullSync_(fullSync), worker_([this] { run(); }) {}

StoreCheckpointer::~StoreCheckpointer() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

void StoreCheckpointer::nudge() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        wanted_ = true;
    }
    wake_.notify_one();
}

int StoreCheckpointer::completed() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return completed_;
}

void StoreCheckpointer::run() {
    sqlite3* db = nullptr;
    // No create: the main connection made the file; if it is gone there is nothing to copy into.
    if (sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr) !=
        SQLITE_OK) {
        // A failed open can still hand back a handle that needs closing. With db null the loop
        // goes on, and nudges do nothing.
        sqlite3_close(db);
        db = nullptr;
    } else {
        sqlite3_exec(db, fullSync_ ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL", nullptr,
                     nullptr, nullptr);
        // This connection only copies; closing it must not checkpoint on the main thread's behalf.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return wanted_ || stopping_; });
        if (stopping_) break;
        // Cleared before the copy starts, so a nudge that comes during it leads to another pass.
        wanted_ = false;
        lock.unlock();
        int logFrames = 0, copiedFrames = 0;
        // A passive checkpoint can succeed and still leave frames behind, say 7 copied of 10; that
        // pass is not counted.
        bool whole = db &&
                     sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames,
                                               &copiedFrames) == SQLITE_OK &&
                     logFrames == copiedFrames;
        lock.lock();
        if (whole) ++completed_;
    }
    lock.unlock();
    sqlite3_close(db);
}

}  // namespace vl
