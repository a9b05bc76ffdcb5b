// velinora-sim as a writer runs it: a table the game refuses stops it before any play, workers give
// the results of one, and the plots' folder name reaches the plotting program as it is.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/support/Harness.h"
#include "tests/support/RunProgram.h"

namespace {

namespace fs = std::filesystem;

const char* const kSim = "app/velinora-sim/velinora-sim";

// Each test gets its own temporary folder for tables and reports, removed again in TearDown.
class SimCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/velinora_sim_cmd_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }
    // A file that is missing reads as an empty string, so tests that compare two files need
    // another check that there is something in them.
    static std::string read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    fs::path dir_;
};

TEST_F(SimCommand, ATableTheGameRefusesStopsItWithTheGamesReason) {
    std::string table = read(fs::path(vltest::sourceDir()) / "server/velinora/index_table2.json");
    // The 10 characters replaced are exactly "exp": 800, so the number becomes a string and the
    // JSON stays well formed. If the table no longer held that text, replace would throw on the
    // position npos.
    table.replace(table.find("\"exp\": 800"), 10, "\"exp\": \"800\"");
    std::ofstream(dir_ / "table.json") << table;
    const vltest::ProgramRun run = vltest::runBuiltProgram(
        kSim,
        {"--exp-table", (dir_ / "table.json").string(), "--rules", "2", "--out", (dir_ / "out").string()});
    EXPECT_EQ(run.exitCode, 2);
    // The message counts both ways: index 3 is the fourth chapter, whose title text follows in
    // brackets.
    EXPECT_NE(run.stderrText.find("the game refuses the exp table " + (dir_ / "table.json").string() +
                                  " (version-2 rules): chapter 3 (第4章): \"exp\" must be a number"),
              std::string::npos)
        << run.stderrText;
    // No report exists, so the refusal came before any was written.
    EXPECT_FALSE(fs::exists(dir_ / "out/chapters.csv"));
}

TEST_F(SimCommand, WorkersGiveTheSameReportAsOneAndNoProgressOffATerminal) {
    const std::vector<std::string> play = {"--strategy", "casual,watches-videos", "--rules", "2", "--players",
                                           "2"};
    // The two runs differ only in the number of jobs and the output folder, so a difference in the
    // reports can come only from the workers.
    auto args = [&](const char* jobs, const char* out) {
        std::vector<std::string> a = play;
        for (const char* extra : {"--quiet", "--jobs", jobs, "--out"}) a.push_back(extra);
        a.push_back((dir_ / out).string());
        return a;
    };
    const vltest::ProgramRun one = vltest::runBuiltProgram(kSim, args("1", "one"));
    const vltest::ProgramRun three = vltest::runBuiltProgram(kSim, args("3", "three"));
    ASSERT_EQ(one.exitCode, 0) << one.stderrText;
    ASSERT_EQ(three.exitCode, 0) << three.stderrText;
    EXPECT_EQ(one.stderrText, "") << "quiet, and not a terminal: no progress";
    const std::string csv = read(dir_ / "one/chapters.csv");
    // Guards the comparison below, which two missing or empty files would also pass.
    EXPECT_GT(std::count(csv.begin(), csv.end(), '\n'), 40);
    // Equal byte for byte, so the rows cannot depend on which worker finishes first.
    EXPECT_EQ(read(dir_ / "three/chapters.csv"), csv);
}

TEST_F(SimCommand, ThePlotsFolderNameReachesThePlotterAsItIs) {
    // The quote in the name would end a quoted string in a shell command, and the part after it
    // would then run as a command that creates PWNED.
    const fs::path out = dir_ / "x'; touch PWNED; echo '";
    const fs::path planted = fs::current_path() / "PWNED";
    // Removes what an earlier run may have left, so that a file found afterwards comes from this
    // one.
    fs::remove(planted);
    const vltest::ProgramRun run = vltest::runBuiltProgram(
        kSim, {"--strategy", "casual", "--rules", "2", "--quiet", "--out", out.string(), "--plot"});
    EXPECT_FALSE(fs::exists(planted)) << "a shell ran the folder's name";
    EXPECT_FALSE(fs::exists(dir_ / "PWNED"));
    // The skip comes after the checks on the name, which therefore count even where no plot can be
    // drawn. A failure for another reason goes on to the exit code check.
    if (run.exitCode != 0 && run.stderrText.find("matplotlib") != std::string::npos)
        GTEST_SKIP() << "no matplotlib for /usr/bin/python3: " << run.stderrText;
    EXPECT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_TRUE(fs::exists(out / "chapter_time.png"));
    EXPECT_TRUE(fs::exists(out / "exp_over_time.png"));
}

}  // namespace
