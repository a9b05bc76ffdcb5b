#pragma once
// Checks chapter scripts the way the story player reads and shows them, and reports what a player
// would meet as a fault: bytes the game shows wrongly (a byte-order mark, Windows line ends, text
// that is no UTF-8), command lines that are skipped or carry keys the game never reads, lines shown
// as raw JSON or with a tag the game does not know, pictures and movies that cannot be found or
// leave the screen, pages too long for their card, stories the exp table releases but no header
// names (or headers it never releases), and text that is never shown.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Types.h"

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

// The lines a page takes on the story player's card, and the lines the card holds.
struct PageFit {
    int lines = 0;
    int capacity = 0;
};

// What a script is checked against.
struct ScriptContext {
    // Stories per chapter, index = chapter; a chapter outside the list is not count-checked. The
    // last chapter of the list is the one whose final release opens the ending.
    std::vector<int> storyCounts;
    // Whether an asset name (a picture, or "movie/<file>") resolves the way the game resolves it.
    std::function<bool(const std::string& name)> assetExists;
    // The picture's size in pixels; false when it cannot be read (then its bounds are not checked).
    std::function<bool(const std::string& name, vl::Size& pixels)> pictureSize;
    // How a page's text fits the card; unset: pages are not measured.
    std::function<PageFit(const std::string& text)> fitPage;
};

// The built-in exp table for `chapters` chapters: chapter i has i + 1 stories.
std::vector<int> builtInStoryCounts(int chapters);

// The chapter a script file is for, from its name "chapter<N>.txt"; -1 when the name says nothing.
int chapterOfScriptFile(const std::string& path);

// Checks one script. `chapter` is the chapter the file is read for (-1: take it from the first header).
Problems lintChapterScript(const std::string& file, const std::string& text, int chapter,
                           const ScriptContext& context);

// The command line: arguments without the program name; returns the exit status (0 clean,
// 1 problems found, 2 bad usage). Problems and the summary line go to `out`, usage errors to `err`.
int runLint(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace lint
