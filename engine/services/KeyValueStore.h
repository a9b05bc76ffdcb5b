#pragma once
// The player's persistent state: typed values by key in one SQLite file.
//
// Reads come from an in-memory copy loaded at open, so they cost a hash lookup. A set changes that
// copy and marks the key; flush() writes every marked key in one transaction. A set followed by a
// flush is therefore one atomic commit: after any crash each key holds a value that was flushed,
// never a torn one.
//
// Durability: the file is in WAL mode with synchronous=NORMAL. A commit is in the WAL file once
// flush() returns, so it survives the app crashing or being killed at any point. The WAL is synced
// only before a checkpoint, so a power loss or an OS crash may lose the commits made since the last
// checkpoint; the file stays consistent (it comes back at an earlier commit, never a mixture). That
// is the price of a flush cheap enough for every frame: tens of microseconds, against about five
// times that with synchronous=FULL, which syncs the WAL on every commit. Checkpoints run on a
// thread of their own (StoreCheckpointer), so no commit waits for one.
//
// Trust: a file that cannot be read as a store (not SQLite, damaged, another schema) is renamed
// aside with its WAL, reported with one log line, and a fresh store starts in its place. Each store
// carries an identity made at its creation and a generation that every commit raises; a WAL that
// brings another identity, an older generation than the database file already holds, or pages that
// do not read back, belongs to another store or an older copy of this one: it is set aside beside a
// copy of the database, with one log line, and the store keeps what the database file held.
//
// Links: when the file, its WAL, its journal or its shared memory is a symbolic link, none is
// followed: the store says so once and keeps this run in memory (Unreadable), leaving the link and
// its target untouched.
//
// When the file cannot be written (a read-only folder, a full disk, the file replaced while open),
// the store reads what it can, keeps the changes in memory, says so once in the log and tries to
// write again at each flush; a flush reports false until its keys reached the file. An existing
// file that cannot be read at all is never written over.
//
// Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace vl {

class StoreCheckpointer;

class KeyValueStore {
  public:
    // Where the values live right now.
    enum class Backing {
        File,        // read from and written to the file
        ReadOnly,    // read from the file, which cannot be written now; writes are retried
        Detached,    // no file could be used (or the file went away); writes are retried
        Unreadable,  // the file exists but cannot be read; it is left alone for this run
    };

    // The game's store; opens defaultPath() on first use unless open() was called before.
    static KeyValueStore& getInstance();
    // "<writable path>/velinora.db".
    static std::string defaultPath();

    KeyValueStore();
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // Closes the current file (flushing it) and opens `path`, creating it and its folder if needed.
    // Returns false when the file cannot be written (see backing() for what was read, and the log
    // for why).
    bool open(const std::string& path);
    // Flushes and closes. The next get or set opens defaultPath() again.
    void close();
    bool isOpen() const { return db_ != nullptr; }
    Backing backing() const { return backing_; }
    const std::string& getPath() const { return path_; }

    // Sync the WAL on every commit (synchronous=FULL) from the next open on: a flush then also
    // survives a power loss. Off by default; the benchmarks compare both.
    void setSyncEveryCommit(bool on) { syncEveryCommit_ = on; }
    // Leave checkpoints to SQLite on the main connection (every 1000 WAL pages, inside the commit
    // that crosses the mark) from the next open on, instead of the background thread: the
    // benchmarks' baseline.
    void setCheckpointsOnMainThread(bool on) { checkpointsOnMainThread_ = on; }

    // The stored value, or `defaultValue` when the key was never set or holds another kind.
    bool getBool(const std::string& key, bool defaultValue = false);
    int32_t getInt(const std::string& key, int32_t defaultValue = 0);
    std::string getString(const std::string& key, const std::string& defaultValue = "");

    void setBool(const std::string& key, bool value);
    void setInt(const std::string& key, int32_t value);
    void setString(const std::string& key, const std::string& value);

    // Commits every set since the last flush in one transaction. A commit that did not reach the
    // file is logged once and the keys stay marked, so the next flush tries again. Returns true
    // when nothing is left unwritten. Inside a Transaction it only marks: the commit waits for the
    // outermost Transaction to end (and returns true).
    bool flush();

    // One step that changes several keys, committed whole: every set made while the outermost
    // Transaction lives goes to the file in one commit when it ends, so a kill leaves either all
    // of them or none. Transactions nest; close() still commits what an open one holds.
    class Transaction {
      public:
        explicit Transaction(KeyValueStore& store);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

      private:
        KeyValueStore& store_;
    };

    // One stored key, its kind ("bool", "int" or "string") and its value as text (bools as 0 or 1).
    struct Item {
        std::string key, kind, value;
        bool operator==(const Item& o) const { return key == o.key && kind == o.kind && value == o.value; }
    };
    // Every stored key, sorted by key: what a recording carries and a replay compares.
    std::vector<Item> items();

    // Background checkpoints that copied the whole WAL into the file (tests).
    int completedCheckpoints() const;

  private:
    enum class Kind { Bool = 0, Int = 1, String = 2 };
    struct Entry {
        Kind kind;
        int32_t number = 0;
        std::string text;
        bool operator==(const Entry& o) const {
            return kind == o.kind && number == o.number && text == o.text;
        }
    };
    using Entries = std::unordered_map<std::string, Entry>;
    // What one connection reads from a file.
    struct Snapshot {
        Entries entries;
        std::string integrity;  // "ok" when the pages read back
        std::string identity;   // "" for a store made before identities
        int64_t generation = -1;
    };
    enum class Failure { None, Damaged, Unreachable, UntrustedLog, Linked };
    struct FileId {
        uint64_t device = 0, inode = 0;
        bool operator==(const FileId& o) const { return device == o.device && inode == o.inode; }
    };

    void ensureOpen();
    const Entry* find(const std::string& key, Kind kind);
    void put(const std::string& key, Entry entry);

    // Trust and recovery (StoreTrust.cpp): which file is opened and what happens to one that is not
    // trusted. open() above is their entry.
    // Opens `path` for writing and reads it into `loaded`; on failure says why.
    bool openFile(const std::string& path, Snapshot& loaded, std::string& error, Failure& failure);
    // `fileAlone`, when given, is what the file holds without its WAL: the WAL must agree with it.
    bool openWritable(const std::string& path, const Snapshot* fileAlone, Snapshot& loaded,
                      std::string& error, Failure& failure);
    // What the file holds, read without writing anything (for a file that cannot be written).
    static bool readWithoutWriting(const std::string& path, Snapshot& out);
    static bool readDatabaseFileAlone(const std::string& path, Snapshot& out);
    static bool logBelongs(const Snapshot& fileAlone, const Snapshot& withLog, int rc);
    static bool setLogAside(const std::string& path, std::string& aside);
    bool openDamaged(const std::string& path, const std::string& error);

    // The SQL (KeyValueStore.cpp).
    int configureWritable(Snapshot& loaded);
    static int readSnapshot(sqlite3* db, Snapshot& out);
    int prepareStatements();
    // flush() outside any Transaction.
    bool commit();
    // Writes the marked keys in one transaction; returns "" or what went wrong.
    std::string writeDirty();
    bool stillAtPath() const;
    bool reattach();
    void detach(const std::string& why);
    void closeFile();

    sqlite3* db_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* nextGeneration_ = nullptr;
    // Shared only so that an empty one is destroyed without its type: the browser's store, built
    // from this header, has no checkpointer.
    std::shared_ptr<StoreCheckpointer> checkpointer_;
    std::string path_;
    Backing backing_ = Backing::Detached;
    FileId fileId_, logId_;
    bool openAttempted_ = false;
    bool lastFlushFailed_ = false;
    bool syncEveryCommit_ = false;
    bool checkpointsOnMainThread_ = false;
    int commitsSinceNudge_ = 0;
    int openTransactions_ = 0;
    Entries entries_;
    std::unordered_set<std::string> dirty_;
};

}  // namespace vl
