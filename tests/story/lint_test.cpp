// velinora-lint on small fixtures with planted faults, and its command line.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/velinora-lint/ScriptLint.h"
#include "tests/support/Harness.h"
#include "tests/support/RunProgram.h"

namespace {

namespace fs = std::filesystem;

// Creates missing folders on the way. Binary mode keeps line ends and odd bytes exactly as given,
// which the CR LF and encoding tests need. The stream is a temporary, so the file is closed before
// the function returns.
void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// An assets folder with a picture at the root, one under a search path, and one movie.
class LintFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        // A folder of its own: other builds of the tree may run the same test at the same time.
        char pattern[] = "/tmp/velinora_lint_XXXXXX";
        // mkdtemp writes the final name over the X's, which is why `pattern` is a writable array
        // and is read only afterwards.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        assets_ = (dir_ / "assets").string();
        // The contents are plain words and no real pictures: the tests on this fixture pass with
        // names that merely exist.
        writeFile(dir_ / "assets/here.png", "png");
        // Scripts name this file as "deep.png" without its folder, so it is found only if the
        // image folder is searched as well as the root.
        writeFile(dir_ / "assets/image/deep.png", "png");
        writeFile(dir_ / "assets/movie/clip.mp4", "mp4");
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs the command line; returns the exit status and keeps what it printed.
    int run(std::vector<std::string> args) {
        // Emptied first, so that after several runs in one test the streams hold the output of the
        // last one alone.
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

// One problem the lint should print. The message is the start of the text that follows the
// position; what comes after it is not compared.
struct Expected {
    int line;  // 0: the whole file
    const char* message;
};

TEST_F(LintFixture, FindsEveryPlantedFaultOnItsLine) {
    // The rows stand in printing order, which the test checks. Faults tied to a line come first in
    // line order, and the two about the chapter's story count follow, which is why 15 stands after
    // 30. Lines marked fine in the script have no row, so a false alarm would upset the count. In
    // messages 第2章 stands for chapter 1, as titles count from 1.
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
    // The exit status is 1 when problems were found, 0 when there are none and 2 when the command
    // itself cannot be carried out.
    EXPECT_EQ(run({"--assets", assets_, script}), 1);

    std::vector<std::string> lines;
    std::istringstream printed(out_.str());
    for (std::string line; std::getline(printed, line);) lines.push_back(line);
    // One line for each problem and then the summary, so 20 rows make 21 lines. It is an ASSERT
    // because the loop below indexes `lines` by row.
    ASSERT_EQ(lines.size(), std::size(expected) + 1) << out_.str();
    EXPECT_EQ(lines.back(), "1 script, " + std::to_string(std::size(expected)) + " problems");
    for (size_t i = 0; i < std::size(expected); ++i) {
        // A problem on a line starts with "path:5: ", one about the whole file with "path: ".
        const std::string where =
            script + (expected[i].line ? ":" + std::to_string(expected[i].line) : "") + ": ";
        // Matching at position 0 ties the path, the line and the message to this row, so a right
        // message in the wrong place fails.
        EXPECT_EQ(lines[i].rfind(where + expected[i].message, 0), 0u) << lines[i];
    }
}

TEST_F(LintFixture, CleanScriptPassesAndCountsComeFromTheGivenTable) {
    // Uses forms that are allowed though they look odd: an empty move, a blank line, and <BR> and
    // <BR1> on different lines. Just the two tags within one line are a fault.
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

    // A table that gives chapter 1 a single story releases no story 2.
    std::string table = "{\"table\": [";
    // Chapter 1 gets 1.9 stories and the other nine get 3. The expected output says 1, so the
    // fraction is cut off; rounding would give 2 and hide the problem.
    for (int c = 0; c < 10; ++c)
        table += std::string(c ? "," : "") + "{\"exp\": 10, \"chapter_text\": \"\", \"title\": \"one\", " +
                 "\"separate\": " + (c == 1 ? "1.9" : "3") + "}";
    writeFile(dir_ / "table.json", table + "]}");
    EXPECT_EQ(run({"--assets", assets_, "--exp-table", (dir_ / "table.json").string(), script}), 1);
    EXPECT_EQ(out_.str(),
              script +
                  ":6: story 2 of chapter 1 (第2章) is never released (the exp table gives chapter 1 "
                  "(第2章) 1 stories)\n1 script, 1 problem\n");
}

// An assets folder as a writer has it: real pictures and the game's font, scripts from chapter 0
// on, and exp tables, with one fault planted for each rule.
class LintTreeFixture : public LintFixture {
  protected:
    void SetUp() override {
        // Has to run first, as it makes the folder that the copies below go into.
        LintFixture::SetUp();
        // Real pictures are needed here, because the lint works out from their size how much of
        // the screen an effect covers.
        const fs::path shipped = fs::path(vltest::sourceDir()) / "assets";
        fs::copy_file(shipped / "image/story_c1_1.png", dir_ / "assets/image/pic.png");
        fs::copy_file(shipped / "image/letter_1.png", dir_ / "assets/image/letter.png");
        fs::create_directories(dir_ / "assets/fonts");
        fs::copy_file(shipped / "fonts/aliases.json", dir_ / "assets/fonts/aliases.json");
    }
    // A table of `rows` chapters, chapter i with i + 1 stories; `patch` replaces row `at`.
    static std::string table(int rows, bool hearts, int at = -1, const std::string& patch = "") {
        std::string text = "{\"table\": [";
        for (int c = 0; c < rows; ++c) {
            // A row is written without its braces, which are added below, so a patch must leave
            // them out too. A patch replaces the whole row and gets no "heart" added. The default
            // `at` of -1 equals no row number, so nothing is patched.
            std::string row = "\"exp\": 100, \"separate\": " + std::to_string(c + 1) +
                              ", \"chapter_text\": \"第" + std::to_string(c + 1) +
                              "章\", \"title\": \"灯台\"" + (hearts ? ", \"heart\": 170" : "");
            text += std::string(c ? "," : "") + "{" + (c == at ? patch : row) + "}";
        }
        return text + "]}";
    }
    static std::string story(int chapter, int stories) {
        std::string text;
        // Each story is three lines long: header, text and <PG>. The text mentions 灯台 because the
        // titles made by table() do, and a title naming something the script lacks is a problem of
        // its own.
        for (int n = 1; n <= stories; ++n)
            text += "{\"chapter\": " + std::to_string(chapter) + ", \"number\": " + std::to_string(n) +
                    "}\n灯台の話。\n<PG>\n";
        return text;
    }
};

TEST_F(LintTreeFixture, ReportsEachFaultAPlayerWouldSeeOnItsLine) {
    // The first byte, 0x8A, can only continue a character in UTF-8 and never begin one, so the
    // line cannot pass as valid.
    const std::string sjis = "\x8A\x43\x82\xCC\x89\xB9";  // 海の音 in Shift-JIS
    std::string longPage;
    // Makes 24 lines of text on one page. The card holds 18, hence the 6 lines too many in the
    // expected message.
    for (int i = 0; i < 24; ++i) longPage += "灯台の光が回る。<BR1>";
    const std::string chapter1 =
        std::string("{\"chapter\": 1, \"number\": 1}\n") +                    // 1
        "{\"effect\": \"pic.png\", \"x\": 900, \"y\": 500, \"wait\": true, "  // 2 off screen
        "\"move\": \"p\"}\n"
        "{\"effect\": \"pic.png\", \"x\": 320, \"y\": 500, \"wait\": true, "  // 3 typo
        "\"mvoe\": \"p\", \"move\": \"p\"}\n"
        "灯台、" +
        sjis + "\n" +                                       // 4 not UTF-8
        "<PG>\n" +                                          // 5
        longPage + "\n" +                                   // 6 too long
        "<PG>\n"                                            // 7
        "{\"chapter\": 1, \"number\": 2, \"nubmer\": 2}\n"  // 8 typo in a header
        "{\"letter\": 1, \"image\": \"letter.png\"}\n"      // 9 fine
        "灯台\n"                                            // 10
        "<PG>\n";                                           // 11
    writeFile(dir_ / "assets/story/chapter0.txt", story(0, 1));
    writeFile(dir_ / "assets/story/chapter1.txt", chapter1);
    std::string crlf = story(2, 3);
    // Puts a CR before each LF. After the insertion the LF has moved to at + 1, so the search
    // resumes at at + 2; from at + 1 it would find the same LF again and never end. Three stories
    // of three lines give the 9 lines in the message.
    for (size_t at = crlf.find('\n'); at != std::string::npos; at = crlf.find('\n', at + 2))
        crlf.insert(at, "\r");
    writeFile(dir_ / "assets/story/chapter2.txt", crlf);
    // The three bytes in front are the UTF-8 byte-order mark; the rest of the script is correct,
    // so the mark is its one problem.
    writeFile(dir_ / "assets/story/chapter3.txt", "\xEF\xBB\xBF" + story(3, 4));
    writeFile(dir_ / "assets/story/chapter5.txt", story(5, 6));  // after a gap: never read
    // The game reads chapters 0 to 3 here, so a fitting table has four rows. Two of the tables
    // have that many and break a row instead; the other two are a row too long and a row too
    // short.
    const fs::path v1 = dir_ / "v1.json", v2 = dir_ / "v2.json", wide = dir_ / "wide.json",
                   narrow = dir_ / "n.json";
    // The experience of chapter 3 is a string here, which makes it the wrong type.
    writeFile(v1, table(4, false, 3,
                        "\"exp\": \"800\", \"separate\": 4, \"chapter_text\": \"\", \"title\": \"灯台\""));
    // The patched row has no "heart", which the version-2 rules ask for; the other rows have it.
    writeFile(
        v2, table(4, true, 1, "\"exp\": 100, \"separate\": 2, \"chapter_text\": \"\", \"title\": \"灯台\""));
    // Two faults in one table: row 4 has no script, and the title of chapter 2 names a whale that
    // its script does not mention.
    writeFile(wide, table(5, false, 2,
                          "\"exp\": 100, \"separate\": 3, \"chapter_text\": \"\", \"title\": \"鯨の歌\""));
    // Three rows leave chapter 3 without one.
    writeFile(narrow, table(3, false));

    const Expected expected[] = {
        // line  message (a part of it)
        {2, "effect picture \"pic.png\" leaves the screen at the top of its pulse: it covers x 620 to 1180"},
        {3, "unknown key \"mvoe\" in the effect line (did you mean \"move\"?): the game ignores it"},
        {4, "not UTF-8 (it looks like Shift-JIS) on 1 line"},
        {6,
         "page 2 of story 1 of chapter 1 (第2章) is 6 lines too long for its card (24 lines, the card holds "
         "18)"},
        {8, "unknown key \"nubmer\" in the story header line (did you mean \"number\"?)"},
        {1, "Windows line ends (CR LF) on 9 lines: the game shows a box at the end of each"},
        {1, "the file starts with a byte-order mark (BOM)"},
        {0,
         "never read: the game reads story/chapter0.txt to story/chapter3.txt and stops at the missing "
         "story/chapter4.txt"},
        {0, "the game refuses this table (version-1 rules): chapter 3 (第4章): \"exp\" must be a number"},
        {0, "the game refuses this table (version-2 rules): chapter 1 (第2章): missing \"heart\""},
        {0, "the row of chapter 4 (第5章) has no script story/chapter4.txt: the game never reaches it"},
        {0,
         "the title of chapter 2 (第3章) \"鯨の歌\" names \"鯨\", which story/chapter2.txt never mentions"},
        {0,
         "the game refuses this table (version-1 rules): the table has 3 chapters, the game has 4: "
         "story/chapter3.txt has no row"},
    };
    // --exp-table may be given several times, and each of its tables is held to the version-1
    // rules; --exp-table2 brings in the version-2 rules.
    EXPECT_EQ(run({"--assets", assets_, "--exp-table", v1.string(), "--exp-table2", v2.string(),
                   "--exp-table", wide.string(), "--exp-table", narrow.string()}),
              1);
    std::vector<std::string> lines;
    std::istringstream printed(out_.str());
    for (std::string line; std::getline(printed, line);) lines.push_back(line);
    // back() needs at least one line, so an empty output has to stop the test here.
    ASSERT_FALSE(lines.empty());
    // The total guards against extra reports: 13 rows must be 13 problems. The script of chapter 5
    // counts among the 5 although it is never read.
    EXPECT_EQ(lines.back(), "5 scripts, " + std::to_string(std::size(expected)) + " problems") << out_.str();
    for (const Expected& e : expected) {
        const std::string at = e.line ? ".txt:" + std::to_string(e.line) + ": " : ": ";
        const bool found = std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(at + e.message) != std::string::npos;
        });
        EXPECT_TRUE(found) << at << e.message << "\nin\n" << out_.str();
    }
}

TEST_F(LintTreeFixture, ACleanTreeHasNoProblems) {
    // Chapter c gets c + 1 stories, the number table() gives it, so scripts and tables agree.
    for (int c = 0; c < 3; ++c)
        writeFile(dir_ / ("assets/story/chapter" + std::to_string(c) + ".txt"), story(c, c + 1));
    // No option names these two tables; they lie in the folder beside the assets that the source
    // tree uses for them. The second one carries hearts because the version-2 rules refuse a row
    // without them.
    writeFile(dir_ / "server/velinora/index_table.json", table(3, false));
    writeFile(dir_ / "server/velinora/index_table2.json", table(3, true));
    EXPECT_EQ(run({"--assets", assets_}), 0) << out_.str();
    EXPECT_EQ(out_.str(), "3 scripts, 0 problems\n");
}

TEST_F(LintFixture, BadUsageExitsWithTwo) {
    // In order: an unknown option, two options without their value, and a folder, a script and a
    // table that do not exist.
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
        // Complaints about usage go to the error stream and carry the program's name, while
        // problems found in scripts go to the normal output.
        EXPECT_NE(err_.str().find("velinora-lint: "), std::string::npos);
    }
    // Asking for help is no mistake: it exits with 0 and prints to the normal output.
    EXPECT_EQ(run({"--help"}), 0);
    EXPECT_NE(out_.str().find("usage: velinora-lint"), std::string::npos);
}

// The conventions the three programs share: --name=value, and "--" before a script whose name
// starts with a dash.
TEST_F(LintFixture, ValuesMayBeJoinedByEqualsAndADoubleDashEndsTheOptions) {
    const std::string script = (dir_ / "story/chapter0.txt").string();
    writeFile(script, "{\"chapter\": 0, \"number\": 1}\nhello\n<PG>\n");
    EXPECT_EQ(run({"--assets=" + assets_, script}), 0) << err_.str();
    // After "--" the leading dash no longer makes an option, so the complaint is about a file that
    // cannot be read and not about an unknown option.
    EXPECT_EQ(run({"--assets=" + assets_, "--", "-missing.txt"}), 2);
    EXPECT_EQ(err_.str(), "velinora-lint: cannot read -missing.txt\n") << "a script, not an option";
}

// Starts the built program as a process of its own, where the tests above call runLint directly,
// so this covers the real exit code and error stream as well.
TEST(LintUsage, AnUnknownOptionIsOneLineThenAPointerToHelpAndExitsWithTwo) {
    const vltest::ProgramRun run = vltest::runBuiltProgram("app/velinora-lint/velinora-lint", {"--bogus"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.stderrText,
              "velinora-lint: unknown option --bogus\nTry 'velinora-lint --help' for more information.\n");
}

TEST(LintScriptFileNames, GiveTheChapterOnlyForChapterFiles) {
    // The folder is ignored, and the rest must be exactly "chapter", one or more digits and
    // ".txt". Anything before, between or after these gives -1, as does a name without digits; a
    // minus sign is no digit, so chapter-1.txt is refused too.
    const std::pair<const char*, int> cases[] = {
        {"story/chapter3.txt", 3}, {"chapter10.txt", 10}, {"/a/b/chapter0.txt", 0}, {"chapter.txt", -1},
        {"chapter3.txt.bak", -1},  {"xchapter3.txt", -1}, {"chapter-1.txt", -1},    {"chapter3a.txt", -1},
    };
    for (const auto& [path, chapter] : cases) EXPECT_EQ(lint::chapterOfScriptFile(path), chapter) << path;
}

}  // namespace
