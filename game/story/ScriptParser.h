#pragma once
// Chapter scripts: one plain-text file per chapter ("story/chapter%d.txt"), every story of the chapter
// opened by a header line. Reading one turns the lines of the chosen story, or of every released story
// of the chapter, into the records the story player plays. Pure logic: the caller supplies the file's
// text and the release flags, so it runs the same in the game, in tests and in the lint tool.
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/story/Sinario.h"

// The story number that asks for every released story of a chapter ("chapter mode").
constexpr int kChapterModeStory = -1;

// Kinds of script line. A line is classified by the first of these whose marker it contains.
enum class ScriptLineForm { StoryHeader, Effect, Movie, Letter, Ending, PageBreak, Text };

struct StoryHeader {
    int chapter = 0;
    int number = 0;
};

// A line the parser could not use, 1-based line number and a reason a script author can act on.
struct ScriptDiagnostic {
    int line = 0;
    std::string message;
};
using ScriptDiagnostics = std::vector<ScriptDiagnostic>;

// Answers whether a story of a chapter has been released (the player-state store's flag).
using StoryReleaseQuery = std::function<bool(int chapter, int story)>;

// The asset name of a chapter's script: "story/chapter%d.txt".
std::string chapterScriptName(int chapter);

ScriptLineForm classifyScriptLine(std::string_view line);
// The form's name in messages ("effect", "page break", ...).
const char* formName(ScriptLineForm form);

// Reads the JSON of a header line. On a malformed line returns false and says why in `error`.
bool readStoryHeader(std::string_view line, StoryHeader& out, std::string& error);

// Turns an effect, movie, letter or ending line into its record. An ending needs no valid JSON.
// On a malformed line returns false and says why in `error`.
bool readCommandRecord(ScriptLineForm form, std::string_view line, Sinario& out, std::string& error);

// Appends one text line to a page: every "<BR1>" becomes one line feed; in a line without "<BR1>"
// every "<BR>" becomes two. Nothing is put between the line and what the page already holds.
void appendTextLine(std::string& page, std::string_view line);

// Replaces every `from` in `str` by `to`, left to right, resuming after the inserted text so a
// replacement is never searched again. An empty `from` changes nothing.
void strReplace(std::string& str, const std::string& from, const std::string& to);

// Calls visit(lineNumber, line) for each LF-terminated line of `text` (1-based; a CR before the LF
// stays in the line), and for the unterminated rest when it is not empty.
template <typename Visit>
void forEachScriptLine(std::string_view text, Visit&& visit) {
    int lineNumber = 0;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        const char* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        const char* lineEnd = lf ? lf : end;
        visit(++lineNumber, std::string_view(p, static_cast<size_t>(lineEnd - p)));
        p = lf ? lf + 1 : end;
    }
}

// Parses a chapter script. `story` >= 1 takes only that story of `chapter`; kChapterModeStory takes
// every story whose header `isStoryReleased` answers true for (header chapter, header number), in file
// order. Lines before the first header are taken in both modes; text after the last "<PG>" is dropped.
// A malformed command line is skipped and logged as a warning with `fileName` and its line number (and
// added to `diag` when given); a malformed header also ends the story before it, so its lines are
// taken by no request.
std::vector<Sinario> parseChapterScript(const std::string& text, int chapter, int story,
                                        const StoryReleaseQuery& isStoryReleased,
                                        ScriptDiagnostics* diag = nullptr, const std::string& fileName = "");

// Parses `text`, the content of `chapterScriptName(chapter)`, and appends the records to `list`.
void readStoryFromText(std::vector<Sinario>& list, const std::string& text, int chapter, int story,
                       const StoryReleaseQuery& isStoryReleased);

// The bytes of a chapter's script, found through the asset search path; empty when it is missing or
// unreadable (which makes an empty record list).
std::string loadChapterScript(int chapter);

// The story player's entry point: reads the chapter's script and appends its records to `list`.
void readStory(std::vector<Sinario>& list, int chapter, int story, const StoryReleaseQuery& isStoryReleased);
