// velinora-lint on small fixtures with planted faults, and its command line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/velinora-lint/ScriptLint.h"
#include "tests/support/RunProgram.h"

namespace {

namespace fs = std::filesystem;

void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// An assets folder with a picture at the root, one under a search path, and one movie.
class LintFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ =
            fs::path(::testing::TempDir()) /
            ("velinora_lint_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        assets_ = (dir_ / "assets").string();
        writeFile(dir_ / "assets/here.png", "png");
        writeFile(dir_ / "assets/image/deep.png", "png");
        writeFile(dir_ / "assets/movie/clip.mp4", "mp4");
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs the command line; returns the exit status and keeps what it printed.
    int run(std::vector<std::string> args) {
        out_.str("");
        err_.str("");
        return lint::runLint(args, out_, err_);
    }

    fs::path dir_;
    std::string assets_;
    std::ostringstream out_, err_;
};

// Line numbers on the left are the script's own; the comment column says which fault is planted.
const char* const kFaultyChapter1 =
    "stray prelude text\n"               // 1 before any header
    "{\"chapter\": 1, \"number\": 1}\n"  // 2
    "{\"effect\": \"here.png\", \"x\": 1, \"y\": 2, \"wait\": true, \"move\": \"m\"}\n"   // 3 fine
    "{\"effect\": \"deep.png\", \"x\": 1, \"y\": 2, \"wait\": false, \"move\": \"m\"}\n"  // 4 fine
    "{\"effect\": \"gone.png\", \"x\": 1, \"y\": 2, \"wait\": true, \"move\": \"m\"}\n"   // 5 no picture
    "{\"movie\": \"clip.mp4\", \"wait\": true}\n"                                         // 6 fine
    "{\"movie\": \"here.png\", \"wait\": true}\n"  // 7 not under movie/
    "{\"letter\": 1, \"image\": \"deep.png\"}\n"   // 8 fine
    "{\"letter\": 1}\n"                            // 9 missing key
    "{\"effect\": \"here.png\", \"x\": \"1\", \"y\": 2, \"wait\": true, \"move\": \"m\"}\n"  // 10 wrong type
    "{\"movie\": \"clip.mp4\", \"wait\": tru\n"                                              // 11 bad JSON
    "a<BR1>b<BR>c\n"                     // 12 <BR> shown as text
    "<PG>\n"                             // 13
    "left over\n"                        // 14 after the last <PG>
    "{\"chapter\": 1, \"number\": 3}\n"  // 15 beyond 2 stories
    "x\n"                                // 16
    "<PG>\n"                             // 17
    "{\"ending\": true}\n"               // 18
    "after the end\n"                    // 19
    "<PG>\n"                             // 20 after the ending
    "{\"chapter\": 2, \"number\": 1}\n"  // 21 another chapter
    "{\"chapter\": 1, \"number\": 3}\n"  // 22 duplicate
    "{\"chapter\": 1}\n"                 // 23 bad header
    // Lines the player would see as raw JSON or as a tag:
    "{\"efect\": \"here.png\", \"x\": 1, \"y\": 2, \"wait\": true, \"move\": \"m\"}\n"    // 24 typo
    "{ \"effect\": \"here.png\", \"x\": 1, \"y\": 2, \"wait\": true, \"move\": \"m\"}\n"  // 25 space
    "{\"leter\": 1, \"image\": \"deep.png\"}\n"                                           // 26 typo
    "{\"image\": \"deep.png\", \"letter\": 1}\n"  // 27 kind key second
    "一行目<BR2>二行目<BR>\n"                     // 28 unknown tag
    "<PG>\n"                                      // 29
    "最後の一行\n";                               // 30 end of file

struct Expected {
    int line;  // 0: the whole file
    const char* message;
};

TEST_F(LintFixture, FindsEveryPlantedFaultOnItsLine) {
    const Expected expected[] = {
        // line  message (a part of it)
        {1, "lines before the first story header are shown at the start of every story"},
        {5, "picture \"gone.png\" is not in the assets"},
        {7, "movie \"here.png\" is not in the assets"},
        {9, "letter line skipped: missing \"image\" (a string)"},
        {10, "effect line skipped: \"x\" must be a number"},
        {11, "movie line skipped: invalid JSON"},
        {12, "\"<BR>\" in a line with \"<BR1>\" is shown as text"},
        {14, "text after the last \"<PG>\" of story 1 of chapter 1 (第2章) is never shown on its own page"},
        {20, "never shown: the ending at line 18 ends the story"},
        {21, "the header names chapter 2 (第3章) in the script of chapter 1 (第2章)"},
        {22, "story 3 of chapter 1 (第2章) already has a header at line 15"},
        {23, "story header skipped: missing \"number\" (a number)"},
        {24, "shown to the player as raw text: unknown command key \"efect\" (did you mean \"effect\"?)"},
        {25, "shown to the player as raw text: write the command as {\"effect\": with no space"},
        {26, "shown to the player as raw text: unknown command key \"leter\" (did you mean \"letter\"?)"},
        {27, "shown to the player as raw text: the command key \"letter\" must come first"},
        {28, "\"<BR2>\" is no tag the game knows and is shown as text"},
        {30,
         "text after the last \"<PG>\" of the story after the bad header at line 23 is at the end of the "
         "file and is dropped"},
        {0, "no header for story 2 of chapter 1 (第2章) (the exp table gives chapter 1 (第2章) 2 stories)"},
        {15, "story 3 of chapter 1 (第2章) is never released"},
    };
    const std::string script = (dir_ / "chapter1.txt").string();
    writeFile(script, kFaultyChapter1);
    EXPECT_EQ(run({"--assets", assets_, script}), 1);

    std::vector<std::string> lines;
    std::istringstream printed(out_.str());
    for (std::string line; std::getline(printed, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), std::size(expected) + 1) << out_.str();
    EXPECT_EQ(lines.back(), "1 script, " + std::to_string(std::size(expected)) + " problems");
    for (size_t i = 0; i < std::size(expected); ++i) {
        const std::string where =
            script + (expected[i].line ? ":" + std::to_string(expected[i].line) : "") + ": ";
        EXPECT_EQ(lines[i].rfind(where + expected[i].message, 0), 0u) << lines[i];
    }
}

TEST_F(LintFixture, CleanScriptPassesAndCountsComeFromTheGivenTable) {
    const std::string clean =
        "{\"chapter\": 1, \"number\": 1}\n"
        "{\"effect\": \"deep.png\", \"x\": 1, \"y\": 2, \"wait\": false, \"move\": \"\"}\n"
        "one<BR>\n\n<PG>\n"
        "{\"chapter\": 1, \"number\": 2}\n"
        "{\"movie\": \"clip.mp4\", \"wait\": false}\n"
        "two<BR1>\n<PG>\n"
        "{\"ending\": true}\n";
    const std::string script = (dir_ / "story/chapter1.txt").string();
    writeFile(script, clean);
    EXPECT_EQ(run({"--assets", assets_, script}), 0) << out_.str();
    EXPECT_EQ(out_.str(), "1 script, 0 problems\n");

    // A server table that gives chapter 1 a single story releases no story 2.
    std::string table = "{\"table\": [";
    for (int c = 0; c < 10; ++c)
        table += std::string(c ? "," : "") + "{\"separate\": " + (c == 1 ? "1.9" : "3") + "}";
    writeFile(dir_ / "table.json", table + "]}");
    EXPECT_EQ(run({"--assets", assets_, "--exp-table", (dir_ / "table.json").string(), script}), 1);
    EXPECT_EQ(out_.str(),
              script +
                  ":6: story 2 of chapter 1 (第2章) is never released (the exp table gives chapter 1 "
                  "(第2章) 1 stories)\n1 script, 1 problem\n");

    // A table that cannot be read for counts is itself the problem.
    writeFile(dir_ / "bad.json", "{\"table\": [{\"separate\": 0}]}");
    EXPECT_EQ(run({"--assets", assets_, "--exp-table", (dir_ / "bad.json").string(), script}), 1);
    EXPECT_NE(out_.str().find("bad.json: the table has 1 chapters, the game needs 10"), std::string::npos);
}

TEST_F(LintFixture, WithoutScriptsChecksTheTenChapterFiles) {
    writeFile(dir_ / "assets/story/chapter0.txt", "{\"chapter\": 0, \"number\": 1}\nhello\n<PG>\n");
    EXPECT_EQ(run({"--assets", assets_}), 1);
    for (int c = 1; c < 10; ++c)
        EXPECT_NE(
            out_.str().find(assets_ + "/story/chapter" + std::to_string(c) + ".txt: missing chapter script"),
            std::string::npos)
            << out_.str();
    EXPECT_EQ(out_.str().find("chapter0.txt"), std::string::npos) << out_.str();
    EXPECT_NE(out_.str().find("\n10 scripts, 9 problems\n"), std::string::npos) << out_.str();
}

TEST_F(LintFixture, BadUsageExitsWithTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"--assets"},
        {"--assets", assets_, "--exp-table"},
        {"--assets", (dir_ / "nowhere").string()},
        {"--assets", assets_, (dir_ / "missing.txt").string()},
        {"--assets", assets_, "--exp-table", (dir_ / "missing.json").string()},
    };
    for (const auto& args : cases) {
        EXPECT_EQ(run(args), 2) << args.back();
        EXPECT_NE(err_.str().find("velinora-lint: "), std::string::npos);
    }
    EXPECT_EQ(run({"--help"}), 0);
    EXPECT_NE(out_.str().find("usage: velinora-lint"), std::string::npos);
}

// The conventions the three programs share: --name=value, and "--" before a script whose name
// starts with a dash.
TEST_F(LintFixture, ValuesMayBeJoinedByEqualsAndADoubleDashEndsTheOptions) {
    const std::string script = (dir_ / "story/chapter0.txt").string();
    writeFile(script, "{\"chapter\": 0, \"number\": 1}\nhello\n<PG>\n");
    EXPECT_EQ(run({"--assets=" + assets_, script}), 0) << err_.str();
    EXPECT_EQ(run({"--assets=" + assets_, "--", "-missing.txt"}), 2);
    EXPECT_EQ(err_.str(), "velinora-lint: cannot read -missing.txt\n") << "a script, not an option";
}

TEST(LintUsage, AnUnknownOptionIsOneLineThenAPointerToHelpAndExitsWithTwo) {
    const vltest::ProgramRun run = vltest::runBuiltProgram("app/velinora-lint/velinora-lint", {"--bogus"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.stderrText,
              "velinora-lint: unknown option --bogus\nTry 'velinora-lint --help' for more information.\n");
}

TEST(LintStoryCounts, ReadsTheSeparateCountsOfAnExpTable) {
    struct Case {
        std::string document;
        const char* error;  // "" when the document is usable
    };
    std::string ten = "[";
    for (int c = 0; c < 10; ++c)
        ten += std::string(c ? "," : "") + "{\"separate\": " + std::to_string(c + 2) + "}";
    ten += "]";
    const Case cases[] = {
        // document                                     error
        {"{\"table\": " + ten + "}", ""},
        {"{\"table\": " + ten + ", \"other\": 1}", ""},
        {"not json", "invalid JSON"},
        {"[1]", "no \"table\" array"},
        {"{\"table\": {}}", "no \"table\" array"},
        {"{\"table\": [{\"separate\": 1}]}", "the table has 1 chapters"},
        {"{\"table\": " + ten.substr(0, ten.size() - 1) + ",{\"exp\": 1}]}",
         "chapter 10 (第11章): \"separate\" must be a number"},
        {"{\"table\": [{\"separate\": 0.5}" + ten.substr(ten.find(',')) + "}",
         "chapter 0 (第1章): \"separate\" must be between"},
    };
    for (const auto& c : cases) {
        std::vector<int> counts;
        std::string error;
        const bool ok = lint::readStoryCounts(c.document, counts, error);
        EXPECT_EQ(ok, std::string(c.error).empty()) << c.document;
        if (ok) {
            EXPECT_EQ(counts.front(), 2);
            EXPECT_EQ(counts.at(9), 11);
        } else {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
    EXPECT_EQ(lint::builtInStoryCounts(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

TEST(LintScriptFileNames, GiveTheChapterOnlyForChapterFiles) {
    const std::pair<const char*, int> cases[] = {
        {"story/chapter3.txt", 3}, {"chapter10.txt", 10}, {"/a/b/chapter0.txt", 0}, {"chapter.txt", -1},
        {"chapter3.txt.bak", -1},  {"xchapter3.txt", -1}, {"chapter-1.txt", -1},    {"chapter3a.txt", -1},
    };
    for (const auto& [path, chapter] : cases) EXPECT_EQ(lint::chapterOfScriptFile(path), chapter) << path;
}

}  // namespace
