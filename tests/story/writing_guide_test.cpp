// docs/writing.md teaches by example: every script in it passes the linter, against the shipped
// assets and the server's tables.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "app/velinora-lint/ScriptLint.h"
#include "tests/support/Harness.h"

namespace {

namespace fs = std::filesystem;

// The text of every block fenced as ```script, in order.
std::vector<std::string> scriptExamples(const std::string& markdown) {
    std::vector<std::string> examples;
    const std::string open = "```script\n", close = "```";
    for (size_t at = markdown.find(open); at != std::string::npos; at = markdown.find(open, at)) {
        at += open.size();
        const size_t end = markdown.find("\n" + close, at);
        // A closing fence counts only at the start of a line; a block left open ends the search
        // and is dropped.
        if (end == std::string::npos) break;
        // The + 1 keeps the final newline: with at 10 and end 11, two characters are taken, the
        // second being the newline.
        examples.push_back(markdown.substr(at, end + 1 - at));
        at = end;
    }
    return examples;
}

TEST(WritingGuide, EveryExamplePassesTheLinter) {
    const std::string source = vltest::sourceDir();
    std::ifstream in(source + "/docs/writing.md", std::ios::binary);
    const std::string guide((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::vector<std::string> examples = scriptExamples(guide);
    // An unreadable guide yields no examples, and the loop below would then pass without checking
    // anything.
    ASSERT_GE(examples.size(), 6u) << "pages, tags, effect, movie, letter, ending";

    // mkdtemp writes the chosen name over the X's, so this must be a writable array.
    char pattern[] = "/tmp/velinora_guide_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path script = fs::path(pattern) / "chapter0.txt";
    for (const std::string& example : examples) {
        // The temporary stream closes at the end of this statement, so the linter reads the whole
        // example; trunc clears the previous one.
        std::ofstream(script, std::ios::binary | std::ios::trunc) << example;
        std::ostringstream out, err;
        EXPECT_EQ(lint::runLint({"--assets", source + "/assets", script.string()}, out, err), 0)
            << example << out.str() << err.str();
        EXPECT_EQ(out.str(), "1 script, 0 problems\n") << example;
    }
    fs::remove_all(pattern);
}

}  // namespace
