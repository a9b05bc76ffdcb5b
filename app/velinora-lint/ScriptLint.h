#pragma once
// Checks chapter scripts the way the story player reads them, and reports what a player would meet
// as a fault: command lines that are skipped, lines shown as raw JSON or with a tag the game does not
// know, pictures and movies that cannot be found, stories the exp table releases but no header names
// (or headers it never releases), and text that is never shown.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace lint {

// line 0: the problem belongs to the file as a whole.
struct Problem {
    std::string file;
    int line = 0;
    std::string message;
};
using Problems = std::vector<Problem>;

// "file:line: message", or "file: message" for line 0.
std::string formatProblem(const Problem& problem);

// What a script is checked against.
struct ScriptContext {
    // Stories per chapter, index = chapter; a chapter outside the list is not count-checked.
    std::vector<int> storyCounts;
    // Whether an asset name (a picture, or "movie/<file>") resolves the way the game resolves it.
    std::function<bool(const std::string& name)> assetExists;
};

// The built-in exp table: chapter i has i + 1 stories, ten chapters.
std::vector<int> builtInStoryCounts();

// Reads the "separate" counts of an exp table document ({"table": [{"separate": n, ...}, ...]}).
// Returns false with the reason when the document cannot give ten chapters of at least one story.
bool readStoryCounts(const std::string& document, std::vector<int>& counts, std::string& error);

// The chapter a script file is for, from its name "chapter<N>.txt"; -1 when the name says nothing.
int chapterOfScriptFile(const std::string& path);

// Checks one script. `chapter` is the chapter the file is read for (-1: take it from the first header).
Problems lintChapterScript(const std::string& file, const std::string& text, int chapter,
                           const ScriptContext& context);

// The command line: arguments without the program name; returns the exit status (0 clean,
// 1 problems found, 2 bad usage). Problems and the summary line go to `out`, usage errors to `err`.
int runLint(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace lint
