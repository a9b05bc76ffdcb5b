// Two copies of the game on one data folder: while this test's own off-screen run holds the folder,
// the built game started as a second process finds it locked, says so and exits non-zero, and the
// first copy's store holds exactly what it held before.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/velinora/DesktopRunner.h"
#include "app/velinora/VelinoraApp.h"
#include "tests/desktop/DesktopFixture.h"

namespace desktoptest {
namespace {

struct ProgramRun {
    int code = -1;
    std::string output;  // stdout and stderr
};

ProgramRun runProgram(const std::string& command) {
    ProgramRun run;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return run;
    char buffer[512];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) run.output.append(buffer, n);
    int status = pclose(pipe);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The store's rows as a second reader sees them on disk, not through the game's own connection.
std::vector<std::string> storedRows(const std::string& path) {
    std::vector<std::string> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* query = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, kind, value FROM kv ORDER BY key", -1, &query, nullptr) ==
            SQLITE_OK)
            while (sqlite3_step(query) == SQLITE_ROW) {
                std::string row;
                for (int column = 0; column < 3; ++column) {
                    const unsigned char* text = sqlite3_column_text(query, column);
                    row += std::string(text ? reinterpret_cast<const char*>(text) : "") + "|";
                }
                rows.push_back(row);
            }
        sqlite3_finalize(query);
    }
    sqlite3_close(db);
    return rows;
}

std::string shellQuoted(const std::string& text) {
    return "'" + text + "'";
}

TEST(DataFolderLock, ASecondCopyOnTheSameFolderSaysSoExitsNonZeroAndLeavesTheFirstCopysStoreAlone) {
    const std::string game = std::string(VELINORA_BINARY_DIR) + "/app/velinora/velinora";
    ASSERT_TRUE(std::filesystem::exists(game)) << game;
    unsetenv("VELINORA_SERVER_BASE");
    TempDir dir;
    desktop::DesktopOptions options;
    options.dataDir = dir.file("data");

    std::vector<std::string> before, after;
    ProgramRun second;
    auto script = [&](desktop::OffscreenRun& run) {
        run.runFor(4.0);  // the prologue is open and counted as read
        before = storedRows(options.dataDir + "/velinora.db");
        second = runProgram("XDG_STATE_HOME=" + shellQuoted(dir.file("state")) + " " + shellQuoted(game) +
                            " --data-dir " + shellQuoted(options.dataDir) + " --screenshot " +
                            shellQuoted(dir.file("second.png")) +
                            " --after 4");  // far enough for the tutorial, which it would count as seen
        after = storedRows(options.dataDir + "/velinora.db");
        run.runFor(0.25);
        return 0;
    };
    EXPECT_EQ(desktop::runDesktop(options, desktop::makeVelinoraApp, desktop::defaultAssetsDir(),
                                  desktop::defaultServerDir(), script),
              0);

    EXPECT_NE(second.code, 0) << second.output;
    EXPECT_THAT(second.output,
                ::testing::HasSubstr("the game is already running on the data folder " + options.dataDir));
    EXPECT_FALSE(std::filesystem::exists(dir.file("second.png")));
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(after, before) << "the second copy changed the store";
}

}  // namespace
}  // namespace desktoptest
