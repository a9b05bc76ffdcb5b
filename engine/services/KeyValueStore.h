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
// times that with synchronous=FULL, which syncs the WAL on every commit.
//
// A file that cannot be read as a store (not SQLite, damaged, another schema) is renamed aside with
// its WAL, reported with one log line, and a fresh store starts in its place.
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

class KeyValueStore {
  public:
    // The game's store; opens defaultPath() on first use unless open() was called before.
    static KeyValueStore& getInstance();
    // "<writable path>/velinora.db".
    static std::string defaultPath();

    KeyValueStore();
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // Closes the current file (flushing it) and opens `path`, creating it and its folder if needed.
    // Returns false when no file backs the store (it then keeps values in memory only, and logs why).
    bool open(const std::string& path);
    // Flushes and closes. The next get or set opens defaultPath() again.
    void close();
    bool isOpen() const { return db_ != nullptr; }
    const std::string& getPath() const { return path_; }

    // The stored value, or `defaultValue` when the key was never set or holds another kind.
    bool getBool(const std::string& key, bool defaultValue = false);
    int32_t getInt(const std::string& key, int32_t defaultValue = 0);
    std::string getString(const std::string& key, const std::string& defaultValue = "");

    void setBool(const std::string& key, bool value);
    void setInt(const std::string& key, int32_t value);
    void setString(const std::string& key, const std::string& value);

    // Commits every set since the last flush in one transaction. A failed commit is logged and the
    // keys stay marked, so the next flush tries again. Returns true when nothing is left unwritten.
    bool flush();

    // One stored key, its kind ("bool", "int" or "string") and its value as text (bools as 0 or 1).
    struct Item {
        std::string key, kind, value;
        bool operator==(const Item& o) const { return key == o.key && kind == o.kind && value == o.value; }
    };
    // Every stored key, sorted by key: what a recording carries and a replay compares.
    std::vector<Item> items();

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

    void ensureOpen();
    const Entry* find(const std::string& key, Kind kind);
    void put(const std::string& key, Entry entry);
    // Opens `path` and loads it; on failure fills `error` and says whether the file is damaged.
    bool openFile(const std::string& path, std::string& error, bool& damaged);
    int querySingleText(const char* sql, std::string& out);
    int prepareStatements();
    int loadEntries();
    // Writes the marked keys in one transaction; returns "" or what went wrong.
    std::string writeDirty();
    void closeFile();

    sqlite3* db_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    std::string path_;
    bool openAttempted_ = false;
    bool lastFlushFailed_ = false;
    std::unordered_map<std::string, Entry> entries_;
    std::unordered_set<std::string> dirty_;
};

}  // namespace vl
