/*
 * Runs small scripts, written as string literals, through the chapter script parser and compares
 * the records that come out. Most tests go through parse(), which answers the parser's release
 * question from a set, captures the log and hands the records to summary(), so that a whole result
 * compares as a list of short strings. Tests that look at warnings, diagnostics, float values or
 * an existing list call the parser functions directly, because that form drops those details. The
 * last test checks the string replacement helper by itself.
 */
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <utility>

#include "engine/core/Log.h"
#include "game/story/ScriptParser.h"

namespace {

using Released = std::set<std::pair<int, int>>;

// One line per record: "T:<text>", "E:<file>@<x>,<y>,<wait>,<move>", "M:<file>,<wait>", "L:<file>", "END".
std::vector<std::string> summary(const std::vector<Sinario>& records) {
    std::vector<std::string> out;
    for (const Sinario& r : records) {
        std::ostringstream s;
        switch (r.getType()) {
            case Sinario::TextPage:
                s << "T:" << r.getText();
                break;
            case Sinario::Effect:
                // The wait flag is a bool and streams as 1 or 0, which is why the expected strings
                // end in forms like "0,pulse".
                s << "E:" << r.getFileName() << "@" << r.getPosition().x << "," << r.getPosition().y << ","
                  << r.getWait() << "," << r.getMove();
                break;
            case Sinario::Movie:
                s << "M:" << r.getFileName() << "," << r.getWait();
                break;
            case Sinario::Letter:
                s << "L:" << r.getFileName();
                break;
            case Sinario::Ending:
                s << "END";
                break;
            // An unforeseen type still yields an entry, so the list keeps one string per record
            // and the comparison fails with the type's number in view.
            default:
                s << "?" << r.getType();
        }
        out.push_back(s.str());
    }
    return out;
}

// With the default empty set no story counts as released, so chapter mode keeps just the lines
// before the first header. The capture has to be a named local that outlives the parser call, or
// it would end before the warnings arrive.
std::vector<std::string> parse(const std::string& text, int chapter, int story,
                               const Released& released = {}) {
    vl::ScopedLogCapture quiet;
    return summary(parseChapterScript(text, chapter, story, [&](int c, int s) {
        return released.count({c, s}) > 0;
    }));
}

using Pages = std::vector<std::string>;

// A chapter-3 file: a prelude before any header, stories 1 and 2, a header that names chapter 5, and
// story 1 again further down (a header does not empty the page buffer, so "tail" joins the next page).
const char* const kChapterFile =
    "pre\n<PG>\n"
    "{\"chapter\": 3, \"number\": 1}\n"
    "one\n<PG>\n"
    "{\"effect\": \"e.png\", \"x\": 10, \"y\": 20, \"wait\": false, \"move\": \"pulse\"}\n"
    "{\"chapter\": 3, \"number\": 2}\n"
    "two\n<PG>\n"
    "{\"movie\": \"m.mp4\", \"wait\": true}\n"
    "tail\n"
    "{\"chapter\": 5, \"number\": 3}\n"
    "five\n<PG>\n"
    "{\"chapter\": 3, \"number\": 4}\n"
    "four\n<PG>\n";

struct SelectionCase {
    int story;          // requested story of chapter 3, or kChapterModeStory
    Released released;  // release flags consulted in chapter mode
    Pages expected;
};

// A single-story request needs both header numbers to match and ignores the release set; chapter
// mode asks the set about the header's own pair, so {5, 3} brings in "five" although chapter 3 was
// requested. Lines before the first header belong to every request. With stories 2 and 4 released,
// "tail" waits in the buffer, the chapter-5 header stops the taking, and "four" then completes
// "tailfour". With 1 and 4 released "tail" is never taken, so the page is plain "four".
TEST(ScriptParser, SelectsStoriesInBothModes) {
    const SelectionCase cases[] = {
        // story              released               expected records
        {1, {}, {"T:pre", "T:one", "E:e.png@10,20,0,pulse"}},
        {2, {}, {"T:pre", "T:two", "M:m.mp4,1"}},
        {3, {{3, 3}}, {"T:pre"}},  // the header says chapter 5
        {9, {}, {"T:pre"}},
        {kChapterModeStory, {}, {"T:pre"}},
        {kChapterModeStory, {{3, 1}, {3, 4}}, {"T:pre", "T:one", "E:e.png@10,20,0,pulse", "T:four"}},
        {kChapterModeStory, {{3, 2}, {3, 4}}, {"T:pre", "T:two", "M:m.mp4,1", "T:tailfour"}},
        {kChapterModeStory, {{3, 3}}, {"T:pre"}},
        {kChapterModeStory, {{5, 3}}, {"T:pre", "T:five"}},
    };
    for (const auto& c : cases) EXPECT_EQ(parse(kChapterFile, 3, c.story, c.released), c.expected) << c.story;
}

// 2.9 and 1.99 are read as chapter 2, story 1. Rounding would give 3 and 2, which the two empty
// results rule out, and the release question gets the truncated pair as well.
TEST(ScriptParser, ConvertsHeaderNumbersByTruncation) {
    const std::string text = "{\"chapter\": 2.9, \"number\": 1.99}\nkept\n<PG>\n";
    EXPECT_EQ(parse(text, 2, 1), Pages{"T:kept"});
    EXPECT_EQ(parse(text, 3, 1), Pages{});
    EXPECT_EQ(parse(text, 3, 2), Pages{});
    EXPECT_EQ(parse(text, 2, kChapterModeStory, {{2, 1}}), Pages{"T:kept"});
}

struct PageCase {
    const char* text;  // a script without headers
    Pages expected;
};

// Line feeds of the script join lines without a break; "<BR>" gives two line feeds and "<BR1>"
// one. A line holding "<BR1>" keeps its "<BR>" as plain text, hence "a\nb<BR>c\nd". "<PG>"
// anywhere in a line closes the page and drops that whole line, and text after the last "<PG>"
// makes no page. Carriage returns and spaces stay, tags are case-sensitive, and a brace followed
// by a space is ordinary text.
TEST(ScriptParser, BuildsPagesFromTextLines) {
    const PageCase cases[] = {
        // script                                  expected pages
        {"", {}},
        {"a\nb\n<PG>\n", {"T:ab"}},
        {"<PG>\n<PG>\n", {"T:", "T:"}},
        {"a<BR>b\n<PG>", {"T:a\n\nb"}},
        {"a<BR1>b\n<PG>", {"T:a\nb"}},
        {"a<BR1>b<BR>c<BR1>d\n<PG>", {"T:a\nb<BR>c\nd"}},
        {"a<BR>\nb<BR1>\nc\n<PG>", {"T:a\n\nb\nc"}},
        {"<BR><BR>\n<PG>", {"T:\n\n\n\n"}},
        {"a\n<PG>\nafter the last page\n", {"T:a"}},
        {"a\r\nb\r\n<PG>\r\n", {"T:a\rb\r"}},
        {"  a \t\nb  \n<PG>", {"T:  a \tb  "}},
        {"a\nignored <PG> ignored\nb\n<PG>", {"T:a", "T:b"}},
        {"<br>, <B R>, <pg>, <BR2>\n<PG>", {"T:<br>, <B R>, <pg>, <BR2>"}},
        {"{ \"effect\": \"spaced brace\"}\n<PG>", {"T:{ \"effect\": \"spaced brace\"}"}},
        {"\xE3\x81\x82\xE3\x81\x84<BR>\xF0\x9F\x8C\x99\n<PG>",
         {"T:\xE3\x81\x82\xE3\x81\x84\n\n\xF0\x9F\x8C\x99"}},
    };
    for (const auto& c : cases) EXPECT_EQ(parse(c.text, 0, 1), c.expected) << c.text;
}

struct CommandCase {
    const char* line;  // one command line between two pages
    const char* expected;
};

// The ending marker counts wherever it stands in the line, and what follows it is not parsed. The
// other commands are parsed as JSON: leading blanks, trailing words and extra keys are accepted. A
// "<PG>" on a command line makes no page.
TEST(ScriptParser, ReadsCommandLines) {
    const CommandCase cases[] = {
        // line                                                                          record
        {"{\"effect\": \"e.png\", \"x\": 120.5, \"y\": -4, \"wait\": true, \"move\": \"up\"}",
         "E:e.png@120.5,-4,1,up"},
        {"{\"effect\":\"e.png\",\"x\":0,\"y\":0,\"wait\":false,\"move\":\"\",\"z\":1}", "E:e.png@0,0,0,"},
        {"{\"movie\": \"m.mp4\", \"wait\": true}", "M:m.mp4,1"},
        {"{\"movie\": \"m.mp4\", \"wait\": false}", "M:m.mp4,0"},
        {" \t{\"movie\": \"m.mp4\", \"wait\": false}   trailing words", "M:m.mp4,0"},
        {"{\"movie\": \"m.mp4\", \"wait\": false}\r", "M:m.mp4,0"},
        {"{\"letter\": null, \"image\": \"l.png\"}", "L:l.png"},
        {"{\"ending\": true}", "END"},
        {"{\"ending\": this is not JSON", "END"},
        {"the end {\"ending\":", "END"},
        {"{\"ending\": 1} <PG>", "END"},
        {"{\"letter\": 1, \"image\": \"l.png\"} <PG>", "L:l.png"},
        // An effect marker wins over a movie marker later in the line.
        {"{\"effect\": \"e.png\", \"x\": 1, \"y\": 2, \"wait\": true, \"move\": \"m\", \"n\": {\"movie\": "
         "1}}",
         "E:e.png@1,2,1,m"},
    };
    for (const auto& c : cases) {
        // The pages on both sides show that a command neither adds text to the next page nor
        // swallows it.
        std::string text = std::string("a\n<PG>\n") + c.line + "\nb\n<PG>\n";
        EXPECT_EQ(parse(text, 0, 1), (Pages{"T:a", c.expected, "T:b"})) << c.line;
    }
}

// The comparison is exact: 120.7 must arrive as the float nearest to it, not cut to a whole
// number. A single-story request works with a null release function.
TEST(ScriptParser, KeepsFractionalPositionsAsFloats) {
    auto records = parseChapterScript(
        "{\"effect\": \"e.png\", \"x\": 120.7, \"y\": 0.1, \"wait\": true, \"move\": \"\"}\n", 0, 1, nullptr);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].getPosition().x, 120.7f);
    EXPECT_EQ(records[0].getPosition().y, 0.1f);
    EXPECT_EQ(records[0].getID(), 1);
}

struct MalformedCase {
    const char* line;    // the faulty line 4 of a chapter-0 script
    const char* reason;  // expected in the one warning
    Pages expected;      // the records that are still made
};

TEST(ScriptParser, SkipsMalformedCommandLinesAndLogsThem) {
    const MalformedCase cases[] = {
        // faulty line                                                         reason records
        {"{\"effect\": \"e.png\", \"x\": 1, \"wait\": true, \"move\": \"\"}",
         "missing \"y\" (a number)",
         {"T:a", "T:b"}},
        {"{\"effect\": \"e.png\", \"x\": \"1\", \"y\": 1, \"wait\": true, \"move\": \"\"}",
         "\"x\" must be a number",
         {"T:a", "T:b"}},
        {"{\"effect\": 7, \"x\": 1, \"y\": 1, \"wait\": true, \"move\": \"\"}",
         "\"effect\" must be a string",
         {"T:a", "T:b"}},
        {"{\"effect\": \"e.png\", \"x\": 1e300, \"y\": 1, \"wait\": true, \"move\": \"\"}",
         "\"x\" is out of range",
         {"T:a", "T:b"}},
        {"{\"effect\": \"e.png\", \"x\": 1e999, \"y\": 1, \"wait\": true, \"move\": \"\"}",
         "invalid JSON",
         {"T:a", "T:b"}},
        {"{\"movie\": \"m.mp4\", \"wait\": \"yes\"}", "\"wait\" must be true or false", {"T:a", "T:b"}},
        {"{\"movie\": \"m.mp4\", \"wait\": tru", "invalid JSON", {"T:a", "T:b"}},
        {"x {\"movie\": \"m.mp4\", \"wait\": true}", "invalid JSON", {"T:a", "T:b"}},
        {"{\"letter\": 1}", "missing \"image\" (a string)", {"T:a", "T:b"}},
        {"{\"letter\": 1, \"image\": [\"l.png\"]}", "\"image\" must be a string", {"T:a", "T:b"}},
        // A header that cannot be read ends the story before it: its lines belong to no request.
        {"{\"chapter\": 0}", "missing \"number\" (a number)", {"T:a"}},
        {"{\"chapter\": 0, \"number\": 1e10}", "\"number\" is out of range", {"T:a"}},
        {"{\"chapter\": [0], \"number\": 1}", "\"chapter\" must be a number", {"T:a"}},
    };
    for (const auto& c : cases) {
        std::string text = std::string("{\"chapter\": 0, \"number\": 1}\na\n<PG>\n") + c.line + "\nb\n<PG>\n";
        vl::ScopedLogCapture log;
        auto records = summary(parseChapterScript(text, 0, 1, nullptr, nullptr, "story/chapter0.txt"));
        EXPECT_EQ(records, c.expected) << c.line;
        // One warning per faulty line, even though the story goes on being read behind it.
        EXPECT_EQ(log.count(), 1) << c.line;
        EXPECT_NE(log.text().find("story/chapter0.txt:4: "), std::string::npos) << log.text();
        EXPECT_NE(log.text().find(c.reason), std::string::npos) << log.text();
    }
}

TEST(ScriptParser, CollectsDiagnosticsAndIgnoresLinesOfUntakenStories) {
    const std::string text =
        "{\"movie\": 1}\n"
        "{\"chapter\": 0, \"number\": 2}\n"
        "{\"movie\": 2}\n"
        "{\"chapter\": 0, \"number\": 1}\n"
        "{\"letter\": 1}\n";
    vl::ScopedLogCapture log;
    ScriptDiagnostics diag;
    EXPECT_TRUE(parseChapterScript(text, 0, 1, nullptr, &diag).empty());
    ASSERT_EQ(diag.size(), 2u);
    EXPECT_EQ(diag[0].line, 1);
    EXPECT_EQ(diag[1].line, 5);
    EXPECT_EQ(diag[1].message, "letter line skipped: missing \"image\" (a string)");
    EXPECT_EQ(log.count(), 2);
    EXPECT_NE(log.text().find("line 5: "), std::string::npos) << log.text();
}

// The list starts with one record, so a reader that cleared it first would leave one entry instead
// of two.
TEST(ScriptParser, ReadStoryAppendsToTheList) {
    std::vector<Sinario> list(1);
    readStoryFromText(list, "{\"chapter\": 4, \"number\": 2}\nx\n<PG>\n", 4, kChapterModeStory,
                      [](int c, int s) { return c == 4 && s == 2; });
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].getText(), "x");
    EXPECT_EQ(chapterScriptName(4), "story/chapter4.txt");
}

struct ReplaceCase {
    const char *str, *from, *to, *expected;
};

// Searching goes on behind the inserted text: "aaa" with "a" to "aa" ends at six letters instead
// of finding its own output again. An empty search string leaves the text alone.
TEST(ScriptParser, StrReplaceResumesAfterTheInsertedText) {
    const ReplaceCase cases[] = {
        // string        find    replace  result
        {"aXbXc", "X", "XX", "aXXbXXc"}, {"aaa", "a", "aa", "aaaaaa"},
        {"abab", "ab", "b", "bb"},       {"abc", "", "z", "abc"},
        {"abc", "d", "z", "abc"},        {"<BR><BR>", "<BR>", "\n\n", "\n\n\n\n"},
    };
    for (const auto& c : cases) {
        std::string s = c.str;
        strReplace(s, c.from, c.to);
        EXPECT_EQ(s, c.expected) << c.str << " / " << c.from;
    }
}

}  // namespace
