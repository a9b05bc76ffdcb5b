#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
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
    // Files in the folder whose names start with "velinora.db.damaged-".
    std::vector<std::string> movedAside() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            std::string name = entry.path().filename().string();
            if (name.rfind("velinora.db.damaged-", 0) == 0) found.push_back(entry.path().string());
        }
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
[[noreturn]] void writeUntilKilled(const std::string& path, int reportFd) {
    vl::KeyValueStore store;
    store.open(path);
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

}  // namespace
