// The game's log file stays bounded: past its size it is set aside as .1, .2 ... and only the
// newest few of those are kept; every line is whole in exactly one of the files.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "engine/core/Log.h"
#include "engine/services/LogFile.h"

namespace {

namespace fs = std::filesystem;

TEST(LogFileTest, GrowsToItsBoundThenSetsFilesAsideKeepingOnlyTheNewestFew) {
    char pattern[] = "/tmp/velinora_log_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path folder = fs::path(pattern) / "state" / "velinora";  // made by open()
    const std::string path = (folder / "velinora.log").string();
    constexpr uintmax_t kMax = 1000;
    constexpr int kKeep = 2;
    {
        vl::LogFile log(path, kMax, kKeep);
        std::string error;
        ASSERT_TRUE(log.open(error)) << error;
        for (int i = 0; i < 100; ++i) log.writeLine("line " + std::to_string(100 + i) + std::string(40, '.'));
    }
    EXPECT_TRUE(fs::exists(path + ".1"));
    EXPECT_TRUE(fs::exists(path + ".2"));
    EXPECT_FALSE(fs::exists(path + ".3"));
    int lines = 0;
    for (const std::string& file : {path, path + ".1", path + ".2"}) {
        EXPECT_LT(fs::file_size(file), kMax + 60) << file;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line); ++lines) EXPECT_EQ(line.size(), 48u) << line;
    }
    EXPECT_GT(lines, 0);
    EXPECT_LT(lines, 100);  // the oldest went with the file set aside third
    // The newest line is the last of the current file.
    std::ifstream current(path);
    std::string line, last;
    while (std::getline(current, line)) last = line;
    EXPECT_EQ(last.substr(0, 9), "line 199.");
    fs::remove_all(pattern);
}

TEST(LogFileTest, ALineCarriesTheLocalTimeToTheMillisecondTheLevelAndTheSource) {
    const auto when = std::chrono::system_clock::from_time_t(1798889271) + std::chrono::milliseconds(7);
    const std::string line = vl::formatLogLine(when, vl::LogLevel::Warning, "store", "disk full");
    EXPECT_TRUE(std::regex_match(
        line, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.007[+-]\d{4} warning store: disk full)")))
        << line;
}

}  // namespace
