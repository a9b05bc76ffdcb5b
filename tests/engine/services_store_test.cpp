#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/services/FileUtils.h"
#include "engine/services/KeyValueStore.h"

namespace {

namespace fs = std::filesystem;

class StoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/velinora_store_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        path_ = dir_ + "/velinora.db";
    }
    void TearDown() override { fs::remove_all(dir_); }

    static std::string readAll(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void writeAll(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
    // Files in the folder whose names start with "velinora.db.<label>-".
    std::vector<std::string> movedAside(const std::string& label = "damaged") const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            std::string name = entry.path().filename().string();
            if (name.rfind("velinora.db." + label + "-", 0) == 0) found.push_back(entry.path().string());
        }
        std::sort(found.begin(), found.end());
        return found;
    }

    std::string dir_;
    std::string path_;
};

TEST_F(StoreTest, ValuesSurviveCloseAndReopen) {
    const std::string binary("a\0b\xff", 4);
    {
        vl::KeyValueStore store;
        ASSERT_TRUE(store.open(path_));
        store.setBool("flag", true);
        store.setInt("min", INT32_MIN);
        store.setInt("max", INT32_MAX);
        store.setString("japanese", "第2章 3話");
        store.setString("empty", "");
        store.setString("binary", binary);
        EXPECT_EQ(store.getInt("max", 0), INT32_MAX) << "a set is readable before its flush";
        EXPECT_TRUE(store.flush());
        store.setInt("unflushed_until_close", 7);
    }
    vl::KeyValueStore store;
    ASSERT_TRUE(store.open(path_));
    EXPECT_TRUE(store.getBool("flag", false));
    EXPECT_EQ(store.getInt("min", 0), INT32_MIN);
    EXPECT_EQ(store.getInt("max", 0), INT32_MAX);
    EXPECT_EQ(store.getString("japanese", "?"), "第2章 3話");
    EXPECT_EQ(store.getString("empty", "?"), "");
    EXPECT_EQ(store.getString("binary", "?"), binary);
    EXPECT_EQ(store.getInt("unflushed_until_close", 0), 7) << "closing flushes";
    // Keys never written, or written with another kind, read as the default.
    EXPECT_EQ(store.getInt("never", -1), -1);
    EXPECT_TRUE(store.getBool("never", true));
    EXPECT_EQ(store.getInt("flag", -1), -1);
    EXPECT_EQ(store.getString("max", "d"), "d");
}

TEST_F(StoreTest, SingletonOpensTheDefaultFileInTheWritablePath) {
    vl::FileUtils::getInstance().setWritablePath(dir_ + "/nested/folder");
    auto& store = vl::KeyValueStore::getInstance();
    store.close();
    store.setInt("current_hp", 42);
    EXPECT_EQ(store.getPath(), dir_ + "/nested/folder/velinora.db");
    store.flush();
    store.close();
    EXPECT_EQ(store.getInt("current_hp", -1), 42);
    store.close();
    vl::FileUtils::getInstance().setWritablePath("");
}

// Builds a real store file of many pages, then spoils one of them.
std::string damagedSqliteStore(const std::string& path) {
    {
        vl::KeyValueStore store;
        store.open(path);
        for (int i = 0; i < 400; ++i) store.setString("key_" + std::to_string(i), std::string(100, 'x'));
        store.flush();
    }
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(4096);
    file << std::string(4096, '\x5a');
    return "";
}

// Builds a real store file, then cuts it off in the middle of a page, as a full disk might.
std::string truncatedSqliteStore(const std::string& path) {
    damagedSqliteStore(path);
    fs::resize_file(path, fs::file_size(path) / 2 + 100);
    return "";
}

std::string foreignSqliteFile(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE kv(x); INSERT INTO kv VALUES(1)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return "";
}

TEST_F(StoreTest, UnusableFileIsMovedAsideAndAFreshStoreStarts) {
    // what the file holds | how it is made
    struct Case {
        const char* what;
        std::string (*make)(const std::string& path);
    } cases[] = {
        {"bytes that are not SQLite",
         [](const std::string& p) {
             writeAll(p, "this is not a database, just garbage \x01\x02\x03");
             return std::string();
         }},
        {"a store with a damaged page", damagedSqliteStore},
        {"a store cut short", truncatedSqliteStore},
        {"an SQLite file with another schema", foreignSqliteFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        c.make(path_);
        const std::string original = readAll(path_);
        vl::ScopedLogCapture log;
        {
            vl::KeyValueStore store;
            ASSERT_TRUE(store.open(path_));
            EXPECT_EQ(store.getInt("key", -1), -1);
            store.setInt("key", 5);
            EXPECT_TRUE(store.flush());
        }
        EXPECT_EQ(log.count(), 1) << log.text();
        EXPECT_NE(log.text().find("moved it to"), std::string::npos) << log.text();
        std::vector<std::string> aside = movedAside();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(readAll(aside[0]) == original) << "the unusable file is kept as it was";
        vl::KeyValueStore reopened;
        ASSERT_TRUE(reopened.open(path_));
        EXPECT_EQ(reopened.getInt("key", -1), 5);
    }
}

TEST_F(StoreTest, UnreachablePathKeepsValuesInMemoryAndMovesNothing) {
    writeAll(dir_ + "/file", "a regular file where a folder should be");
    vl::ScopedLogCapture log;
    vl::KeyValueStore store;
    EXPECT_FALSE(store.open(dir_ + "/file/velinora.db"));
    EXPECT_EQ(log.count(), 1) << log.text();
    store.setInt("current_hp", 3);
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(store.getInt("current_hp", -1), 3);
    EXPECT_TRUE(movedAside().empty());
    EXPECT_EQ(readAll(dir_ + "/file"), "a regular file where a folder should be");
}

// The write-ahead log of another store, and an older copy of this store's own, put beside a store
// whose database file holds the player's progress.
TEST_F(StoreTest, LogThatIsNotTheStoresOwnIsSetAsideAndTheFileKept) {
    // what the stale log is | how it is made beside `path`
    struct Case {
        const char* what;
        void (*make)(const std::string& path, const std::string& scratch);
    } cases[] = {
        {"another store's log",
         [](const std::string& path, const std::string& scratch) {
             vl::KeyValueStore other;
             ASSERT_TRUE(other.open(scratch));
             other.setInt("current_chapter", 3);
             other.setBool("only_in_the_other_store", true);
             ASSERT_TRUE(other.flush());
             fs::copy_file(scratch + "-wal", path + "-wal", fs::copy_options::overwrite_existing);
         }},
        {"an older copy of its own log",
         [](const std::string& path, const std::string& scratch) {
             vl::KeyValueStore store;
             ASSERT_TRUE(store.open(path));
             store.setInt("current_chapter", 3);
             ASSERT_TRUE(store.flush());
             fs::copy_file(path + "-wal", scratch + "-wal");
             store.setInt("current_chapter", 7);
             ASSERT_TRUE(store.flush());
             store.close();  // the file alone now holds chapter 7
             fs::copy_file(scratch + "-wal", path + "-wal", fs::copy_options::overwrite_existing);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        {
            vl::KeyValueStore store;
            ASSERT_TRUE(store.open(path_));
            store.setInt("current_chapter", 7);
            store.setInt("current_exp", 450);
        }
        c.make(path_, dir_ + "/scratch.db");
        const std::string staleLog = readAll(path_ + "-wal");
        ASSERT_FALSE(staleLog.empty());
        vl::ScopedLogCapture log;
        for (int launch = 0; launch < 2; ++launch) {  // the second launch sees what the first kept
            vl::KeyValueStore store;
            ASSERT_TRUE(store.open(path_));
            EXPECT_EQ(store.getInt("current_chapter", -1), 7);
            EXPECT_EQ(store.getInt("current_exp", -1), launch == 0 ? 450 : 451);
            EXPECT_FALSE(store.getBool("only_in_the_other_store", false));
            store.setInt("current_exp", 451 + launch);
            EXPECT_TRUE(store.flush());
        }
        EXPECT_EQ(log.count(), 1) << log.text();
        EXPECT_NE(log.text().find("does not belong"), std::string::npos) << log.text();
        std::vector<std::string> aside = movedAside("untrusted-log");
        ASSERT_EQ(aside.size(), 2u) << "a copy of the database and the log";
        EXPECT_TRUE(readAll(aside[1]) == staleLog) << "the log is kept as it was";
        vl::KeyValueStore reopened;
        ASSERT_TRUE(reopened.open(path_));
        EXPECT_EQ(reopened.getInt("current_exp", -1), 452);
    }
}

// Sets SIGXFSZ aside and limits the size of files the process may write, as a full disk would.
class FullDisk {
  public:
    FullDisk() {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit tight = saved_;
        tight.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &tight);
    }
    ~FullDisk() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }

  private:
    rlimit saved_{};
    void (*previous_)(int) = SIG_DFL;
};

TEST_F(StoreTest, FileThatCannotBeWrittenAtLaunchIsReadAndWritingIsRetriedAtEachFlush) {
    // what stops the writes | blocks them | lifts the block
    struct Case {
        const char* what;
        std::function<std::shared_ptr<void>(const std::string& path)> block;
    } cases[] = {
        {"a folder where the log should be",
         [](const std::string& path) {
             fs::create_directory(path + "-wal");
             return std::shared_ptr<void>(nullptr, [path](void*) { fs::remove_all(path + "-wal"); });
         }},
        {"a full disk",
         [](const std::string&) {
             return std::shared_ptr<void>(new FullDisk, [](void* p) { delete static_cast<FullDisk*>(p); });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        {
            vl::KeyValueStore store;
            ASSERT_TRUE(store.open(path_));
            store.setInt("current_chapter", 7);
        }
        vl::ScopedLogCapture log;
        vl::KeyValueStore store;
        {
            std::shared_ptr<void> blocked = c.block(path_);
            EXPECT_FALSE(store.open(path_));
            EXPECT_EQ(store.backing(), vl::KeyValueStore::Backing::ReadOnly);
            EXPECT_EQ(store.getInt("current_chapter", -1), 7) << "the player's file, not a first install";
            store.setInt("current_chapter", 8);
            EXPECT_FALSE(store.flush());
            store.setInt("current_exp", 5);
            EXPECT_FALSE(store.flush()) << "a flush that did not reach the file says so";
            EXPECT_EQ(log.count(), 1) << "said once: " << log.text();
        }
        EXPECT_TRUE(store.flush()) << "the first flush after the block is lifted writes";
        EXPECT_EQ(store.backing(), vl::KeyValueStore::Backing::File);
        store.close();
        vl::KeyValueStore reopened;
        ASSERT_TRUE(reopened.open(path_));
        EXPECT_EQ(reopened.getInt("current_chapter", -1), 8);
        EXPECT_EQ(reopened.getInt("current_exp", -1), 5);
    }
}

// The last commits of a crash are still in the log and the disk is full: the log cannot be read
// without room for its index, so the run starts from the file alone; once writes go through again,
// the log's newer values come back beside this run's changes.
TEST_F(StoreTest, FullDiskWithTheLastCommitsInTheLogKeepsThemForWhenWritesReturn) {
    const std::string live = dir_ + "/live.db";
    {
        vl::KeyValueStore store;
        ASSERT_TRUE(store.open(live));
        store.setInt("current_chapter", 6);
        store.setInt("current_exp", 1);
    }
    vl::KeyValueStore crashed;
    ASSERT_TRUE(crashed.open(live));
    crashed.setInt("current_chapter", 7);
    ASSERT_TRUE(crashed.flush());
    fs::copy_file(live, path_);  // what a crash leaves: the file and its log, no index
    fs::copy_file(live + "-wal", path_ + "-wal");
    crashed.close();

    vl::ScopedLogCapture log;
    vl::KeyValueStore store;
    {
        FullDisk full;
        EXPECT_FALSE(store.open(path_));
        EXPECT_EQ(store.backing(), vl::KeyValueStore::Backing::ReadOnly);
        EXPECT_GE(store.getInt("current_chapter", -1), 6) << "never a first install";
        store.setInt("current_exp", 5);
        EXPECT_FALSE(store.flush());
    }
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(store.getInt("current_chapter", -1), 7) << "the log's commit is back";
    store.close();
    vl::KeyValueStore reopened;
    ASSERT_TRUE(reopened.open(path_));
    EXPECT_EQ(reopened.getInt("current_chapter", -1), 7);
    EXPECT_EQ(reopened.getInt("current_exp", -1), 5);
}

TEST_F(StoreTest, FileReplacedByAFolderWhileOpenFailsTheFlushAndIsRewrittenWhenItCanBe) {
    vl::ScopedLogCapture log;
    vl::KeyValueStore store;
    ASSERT_TRUE(store.open(path_));
    store.setInt("current_chapter", 7);
    ASSERT_TRUE(store.flush());
    fs::rename(path_, dir_ + "/gone.db");
    fs::rename(path_ + "-wal", dir_ + "/gone.db-wal");
    fs::create_directory(path_);
    store.setInt("current_exp", 9);
    EXPECT_FALSE(store.flush()) << "the commit went to a file that is no longer there";
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(log.count(), 1) << log.text();
    fs::remove(path_);
    EXPECT_TRUE(store.flush());
    store.close();
    vl::KeyValueStore reopened;
    ASSERT_TRUE(reopened.open(path_));
    EXPECT_EQ(reopened.getInt("current_chapter", -1), 7) << "every key, not only the last one";
    EXPECT_EQ(reopened.getInt("current_exp", -1), 9);
}

TEST_F(StoreTest, ExistingFileThatCannotBeReadIsNeverWrittenOver) {
    fs::create_directory(path_);  // something is there, and it is not a store we can read
    vl::ScopedLogCapture log;
    vl::KeyValueStore store;
    EXPECT_FALSE(store.open(path_));
    EXPECT_EQ(store.backing(), vl::KeyValueStore::Backing::Unreadable);
    store.setInt("current_chapter", 0);
    EXPECT_FALSE(store.flush());
    fs::remove(path_);
    EXPECT_FALSE(store.flush()) << "this run's first-install values never replace the player's file";
    EXPECT_FALSE(fs::exists(path_));
    EXPECT_EQ(log.count(), 1) << log.text();
}

int32_t counterInFileAlone(const std::string& path);

// Automatic checkpoints are off on the main connection: without the background ones the log would
// grow for ever and the file alone would never move on.
TEST_F(StoreTest, BackgroundCheckpointsCarryTheLogIntoTheFile) {
    vl::KeyValueStore store;
    ASSERT_TRUE(store.open(path_));
    int32_t counter = 0;
    // Flushes until a checkpoint has copied the whole log; the bound only stops a broken build.
    while (store.completedCheckpoints() == 0 && counter < 1000000) {
        store.setInt("counter", ++counter);
        ASSERT_TRUE(store.flush());
    }
    ASSERT_GT(store.completedCheckpoints(), 0);
    EXPECT_GE(counterInFileAlone(path_), 100) << "the file itself holds a recent commit";
}

// A value several pages long that changes with the counter, so a commit cut short would show.
std::string blobFor(int32_t i) {
    return std::string(2000 + i % 5000, static_cast<char>('a' + i % 26));
}

// What SQLite itself says of the file, read before the store touches it.
std::string integrityOf(const std::string& path) {
    sqlite3* db = nullptr;
    std::string verdict = "cannot open";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_exec(
            db, "PRAGMA integrity_check",
            [](void* out, int, char** values, char**) {
                *static_cast<std::string*>(out) = values[0] ? values[0] : "";
                return 0;
            },
            &verdict, nullptr);
    }
    sqlite3_close(db);
    return verdict;
}

// The child's loop: every flush writes five keys derived from one counter, then reports the counter.
// `ownKey`, when given, is one more key that only this writer's store holds.
[[noreturn]] void writeUntilKilled(const std::string& path, int reportFd, const char* ownKey = nullptr) {
    vl::KeyValueStore store;
    store.open(path);
    if (ownKey) store.setBool(ownKey, true);
    for (int32_t i = store.getInt("counter", 0) + 1; i < INT32_MAX; ++i) {
        store.setInt("counter", i);
        store.setInt("mirror", -i);
        store.setString("text", std::to_string(i));
        store.setBool("odd", i % 2 == 1);
        store.setString("blob", blobFor(i));
        store.flush();
        if (write(reportFd, &i, sizeof i) != sizeof i) break;
    }
    _exit(0);
}

// Reads counters from the child; returns the last one, or 0 when the pipe closed first.
int32_t readReports(int fd, int32_t stopAt) {
    int32_t last = 0, value = 0;
    while (last < stopAt && read(fd, &value, sizeof value) == sizeof value) last = value;
    return last;
}

TEST_F(StoreTest, WriterKilledMidLoopLeavesEveryKeyAtOneFlushedCommit) {
    int32_t reported = 0;
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            writeUntilKilled(path_, fds[1]);
        }
        close(fds[1]);
        // Let it get well into its loop; the stopping point differs from round to round.
        int32_t seen = readReports(fds[0], reported + 150 + 37 * round);
        ASSERT_GT(seen, reported) << "the writer never flushed";
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        reported = std::max(seen, readReports(fds[0], INT32_MAX));  // what it flushed before dying
        close(fds[0]);

        EXPECT_EQ(integrityOf(path_), "ok");
        vl::KeyValueStore store;
        ASSERT_TRUE(store.open(path_));
        int32_t counter = store.getInt("counter", -1);
        // A reported flush survives; at most one more commit landed between its flush and its report.
        EXPECT_TRUE(counter == reported || counter == reported + 1) << counter << " vs " << reported;
        EXPECT_EQ(store.getInt("mirror", 0), -counter);
        EXPECT_EQ(store.getString("text", ""), std::to_string(counter));
        EXPECT_EQ(store.getBool("odd", counter % 2 == 0), counter % 2 == 1);
        EXPECT_TRUE(store.getString("blob", "") == blobFor(counter));
        reported = counter;
    }
    EXPECT_TRUE(movedAside().empty());
}

// Links planted in the data folder: the store follows none of them, says so in one line, and runs
// from memory, leaving the link and whatever it leads to as they were.
TEST_F(StoreTest, AStoreFileLogOrJournalThatIsALinkIsNotFollowed) {
    // link | where it leads
    struct Case {
        const char* link;
        const char* target;
    } cases[] = {
        {"velinora.db", "other.db"},            // another program's database
        {"velinora.db", "nowhere/created.db"},  // dangling: nothing may be created there
        {"velinora.db-wal", "other.db"},        // a log that would write into another file
        {"velinora.db-journal", "other.db"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.link) + " -> " + c.target);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        {
            sqlite3* other = nullptr;
            ASSERT_EQ(sqlite3_open((dir_ + "/other.db").c_str(), &other), SQLITE_OK);
            sqlite3_exec(other, "CREATE TABLE theirs(x); INSERT INTO theirs VALUES (1);", nullptr, nullptr,
                         nullptr);
            sqlite3_close(other);
        }
        const std::string before = readAll(dir_ + "/other.db");
        ASSERT_EQ(::symlink((dir_ + "/" + c.target).c_str(), (dir_ + "/" + c.link).c_str()), 0);
        vl::ScopedLogCapture log;
        vl::KeyValueStore store;
        EXPECT_FALSE(store.open(path_));
        EXPECT_EQ(store.backing(), vl::KeyValueStore::Backing::Unreadable);
        store.setInt("counter", 7);
        EXPECT_FALSE(store.flush());
        EXPECT_EQ(store.getInt("counter"), 7);
        store.close();
        EXPECT_EQ(log.count(), 1) << log.text();
        EXPECT_NE(log.text().find("symbolic link"), std::string::npos) << log.text();
        EXPECT_EQ(readAll(dir_ + "/other.db"), before);
        EXPECT_FALSE(fs::exists(dir_ + "/nowhere"));
        EXPECT_TRUE(fs::is_symlink(dir_ + "/" + c.link));
    }
}

// What another connection reads for `key` (the log included), or -1.
int32_t committedInt(const std::string& path, const char* key) {
    sqlite3* db = nullptr;
    int32_t value = -1;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* select = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = ?", -1, &select, nullptr) == SQLITE_OK &&
            sqlite3_bind_text(select, 1, key, -1, SQLITE_TRANSIENT) == SQLITE_OK &&
            sqlite3_step(select) == SQLITE_ROW)
            value = sqlite3_column_int(select, 0);
        sqlite3_finalize(select);
    }
    sqlite3_close(db);
    return value;
}

// Sets and flushes inside a transaction reach the file only as one commit, when the outermost ends;
// a close inside one still commits what it holds.
TEST_F(StoreTest, ATransactionCommitsWhatItsStepsSetWhenTheOutermostEnds) {
    vl::KeyValueStore store;
    ASSERT_TRUE(store.open(path_));
    {
        vl::KeyValueStore::Transaction outer(store);
        store.setInt("a", 1);
        EXPECT_TRUE(store.flush());
        {
            vl::KeyValueStore::Transaction inner(store);
            store.setInt("b", 2);
            store.flush();
        }
        EXPECT_EQ(committedInt(path_, "a"), -1);
        EXPECT_EQ(committedInt(path_, "b"), -1);
        EXPECT_EQ(store.getInt("b"), 2);  // the store itself reads its own sets at once
    }
    EXPECT_EQ(committedInt(path_, "a"), 1);
    EXPECT_EQ(committedInt(path_, "b"), 2);
    {
        vl::KeyValueStore::Transaction cut(store);
        store.setInt("a", 3);
        store.close();
        EXPECT_EQ(committedInt(path_, "a"), 3);
    }
}

// A writer in a child process, reporting each flush through a pipe.
struct Writer {
    pid_t pid = -1;
    int fd = -1;
    Writer(const std::string& path, const char* ownKey = nullptr) {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid = fork();
        if (pid == 0) {
            close(fds[0]);
            writeUntilKilled(path, fds[1], ownKey);
        }
        close(fds[1]);
        fd = fds[0];
    }
    void kill() {
        ::kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        close(fd);
    }
};

// The counter as the database file alone holds it, without its log.
int32_t counterInFileAlone(const std::string& path) {
    sqlite3* db = nullptr;
    int32_t counter = -1;
    std::string uri = "file:" + path + "?immutable=1";
    if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
        sqlite3_stmt* select = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = 'counter'", -1, &select, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(select) == SQLITE_ROW)
            counter = sqlite3_column_int(select, 0);
        sqlite3_finalize(select);
    }
    sqlite3_close(db);
    return counter;
}

TEST_F(StoreTest, WriterKilledThenGivenAStaleLogKeepsWhatItsFileHeld) {
    const auto copy = fs::copy_options::overwrite_existing;
    // An older copy of its own log: a crash image taken with the writer stopped, after which the
    // writer goes on long enough for background checkpoints to carry the file past it.
    Writer writer(path_);
    ASSERT_GT(writer.pid, 0);
    int32_t seen = readReports(writer.fd, 300);
    ASSERT_GT(seen, 0);
    kill(writer.pid, SIGSTOP);
    fs::create_directories(dir_ + "/image");
    fs::copy_file(path_, dir_ + "/image/velinora.db");
    fs::copy_file(path_ + "-wal", dir_ + "/image/velinora.db-wal");
    fs::copy_file(path_ + "-wal", dir_ + "/older.db-wal");
    int32_t olderCounter = 0;
    {
        vl::KeyValueStore image;
        ASSERT_TRUE(image.open(dir_ + "/image/velinora.db"));
        olderCounter = image.getInt("counter", -1);
    }
    kill(writer.pid, SIGCONT);
    // A few hundred commits carry the file past the copy on a quiet machine; on a busy disk the
    // checkpoints' syncs lag, so the writer goes on until they have (the bound stops a broken build).
    int32_t reached = readReports(writer.fd, seen + 2000);
    for (int round = 0; round < 200 && counterInFileAlone(path_) <= olderCounter; ++round)
        reached = readReports(writer.fd, reached + 500);
    writer.kill();
    const int32_t fileCounter = counterInFileAlone(path_);
    ASSERT_GT(fileCounter, olderCounter) << "no checkpoint passed the older copy";
    fs::copy_file(path_, dir_ + "/base.db");

    // Another store's log, from a writer of its own killed mid-loop.
    Writer other(dir_ + "/other.db", "only_in_the_other_store");
    ASSERT_GT(readReports(other.fd, 200), 0);
    other.kill();

    // what the stale log is | the log file
    struct Case {
        const char* what;
        std::string log;
    } cases[] = {
        {"an older copy of its own log", dir_ + "/older.db-wal"},
        {"another store's log", dir_ + "/other.db-wal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(fs::exists(c.log));
        fs::copy_file(dir_ + "/base.db", path_, copy);
        fs::copy_file(c.log, path_ + "-wal", copy);
        fs::remove(path_ + "-shm");
        vl::ScopedLogCapture log;
        {
            vl::KeyValueStore store;
            ASSERT_TRUE(store.open(path_));
            int32_t counter = store.getInt("counter", -1);
            EXPECT_EQ(counter, fileCounter) << "what the file held, nothing from the stale log";
            EXPECT_EQ(store.getInt("mirror", 0), -counter);
            EXPECT_EQ(store.getString("text", ""), std::to_string(counter));
            EXPECT_TRUE(store.getString("blob", "") == blobFor(counter));
            EXPECT_FALSE(store.getBool("only_in_the_other_store", false));
        }
        EXPECT_EQ(log.count(), 1) << log.text();
        EXPECT_EQ(integrityOf(path_), "ok");
    }
}

}  // namespace
