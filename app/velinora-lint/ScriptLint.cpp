/*
 * Checks a chapter script line by line, using the game's own parser to classify lines and read
 * records, and returns the problems found. lintChapterScript first has checkBytes report and strip
 * byte-level faults, then a ScriptLinter walks the cleaned lines. The linter keeps one Section,
 * replaced at each story header, with the text of the current page, which a page break measures
 * and clears. Header lines are collected throughout and compared with the exp table's story counts
 * only after the last line.
 */
#include "app/velinora-lint/ScriptLint.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "app/velinora-lint/TableLint.h"
#include "app/velinora-lint/TextEncoding.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Json.h"
#include "game/shell/AssetPaths.h"
#include "game/story/ScriptParser.h"
#include "game/story/StoryScene.h"

namespace lint {

namespace {

// An empty line is blank too, and so is one holding only a carriage return.
bool isBlank(std::string_view line) {
    return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

bool contains(std::string_view line, std::string_view what) {
    return line.find(what) != std::string_view::npos;
}

std::string storyName(int chapter, int number) {
    return "story " + std::to_string(number) + " of " + chapterName(chapter);
}

const char* const kCommandKeys[] = {"chapter", "effect", "movie", "letter", "ending"};

bool isCommandKey(std::string_view key) {
    for (const char* known : kCommandKeys)
        if (key == known) return true;
    return false;
}

// The least number of inserted, removed or changed characters that turns one string into the
// other: "efect" to "effect" is 1. Two swapped letters count as 2. It keeps a single row of the
// usual table.
size_t editDistance(std::string_view a, std::string_view b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        // Holds the previous row's value one column to the left, which writing to `row` would
        // otherwise destroy.
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            size_t above = row[j];
            // The three choices are removing a character of `a`, inserting one of `b`, and
            // changing one, which costs nothing when the two are equal.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// The first key of an object written at the start of `line`, and whether spaces stand between the
// brace, the key and its colon (the game's markers allow none).
struct LeadingKey {
    std::string key;
    bool spaced = false;
};

// Looks only at the start of the line and does not need valid JSON after the colon: { "movie" :
// gives the key "movie". `out` is left alone when the result is false.
bool readLeadingKey(std::string_view line, LeadingKey& out) {
    size_t p = line.find_first_not_of(" \t\r");
    if (p == std::string_view::npos || line[p] != '{') return false;
    size_t quote = line.find_first_not_of(" \t", p + 1);
    if (quote == std::string_view::npos || line[quote] != '"') return false;
    size_t close = line.find('"', quote + 1);
    if (close == std::string_view::npos) return false;
    size_t colon = line.find_first_not_of(" \t", close + 1);
    if (colon == std::string_view::npos || line[colon] != ':') return false;
    out.key = std::string(line.substr(quote + 1, close - quote - 1));
    out.spaced = quote != p + 1 || colon != close + 1;
    return true;
}

// Why a text line that opens with a brace is no command, or "" when it does not open with one.
std::string rawCommandReason(std::string_view line) {
    size_t p = line.find_first_not_of(" \t\r");
    if (p == std::string_view::npos || line[p] != '{') return "";
    LeadingKey lead;
    if (!readLeadingKey(line, lead)) return "a line that opens with a brace but is no command";
    // Only lines already classified as text come here, so a known key in first place points at the
    // spacing.
    if (isCommandKey(lead.key))
        return "write the command as {\"" + lead.key +
               "\": with no space between the brace, the key and the colon";
    // Searched with its quotes, so "movies" does not count as "movie". {"wait":1,"movie":"a"} ends
    // up here.
    for (const char* known : kCommandKeys)
        if (contains(line, "\"" + std::string(known) + "\""))
            return "the command key \"" + std::string(known) + "\" must come first";
    std::string reason = "unknown command key \"" + lead.key + "\"";
    // The first key within two edits is suggested, in the order of kCommandKeys; "efect" leads to
    // "effect".
    for (const char* known : kCommandKeys)
        if (editDistance(lead.key, known) <= 2) return reason + " (did you mean \"" + known + "\"?)";
    return reason;
}

// The tags of a text line that the game does not turn into line breaks, in order.
std::vector<std::string> unknownTags(std::string_view line) {
    std::vector<std::string> tags;
    // The search goes on just behind the last '<', not behind its '>', so "<<b>" still yields
    // "<b>".
    for (size_t open = line.find('<'); open != std::string_view::npos; open = line.find('<', open + 1)) {
        size_t close = line.find('>', open + 1);
        if (close == std::string_view::npos) break;
        std::string_view name = line.substr(open + 1, close - open - 1);
        // Only what looks like a tag is reported: 1 to 12 letters, digits or underscores, starting
        // with a letter. Ordinary uses such as "a < b > c" pass.
        bool tagLike =
            !name.empty() && name.size() <= 12 && std::isalpha(static_cast<unsigned char>(name[0]));
        for (char c : name) tagLike = tagLike && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
        // The comparison is exact, so "<br>" is reported.
        if (tagLike && name != "BR" && name != "BR1") tags.push_back("<" + std::string(name) + ">");
    }
    return tags;
}

// The lines from one header to the next (or the lines before the first header).
struct Section {
    std::string name = "the lines before the first story header";
    int unclosedTextLine = 0;  // first text line after the last "<PG>"
    // 0 until the section's ending has been read; later commands are then reported against this
    // line.
    int endingLine = 0;
    // Keeps the report to the first line after the ending, however many follow.
    bool reportedAfterEnding = false;
    std::string page;  // the text of the page being read, as the player is shown it
    int pageNumber = 1;
};

// The keys each command reads; any other key is ignored by the game.
const std::vector<std::string>& knownKeys(ScriptLineForm form) {
    // Static, so the references handed out stay valid after the call.
    static const std::map<ScriptLineForm, std::vector<std::string>> keys = {
        {ScriptLineForm::StoryHeader, {"chapter", "number"}},
        {ScriptLineForm::Effect, {"effect", "x", "y", "wait", "move"}},
        {ScriptLineForm::Movie, {"movie", "wait"}},
        {ScriptLineForm::Letter, {"letter", "image"}},
        {ScriptLineForm::Ending, {"ending"}},
    };
    static const std::vector<std::string> none;
    auto found = keys.find(form);
    return found == keys.end() ? none : found->second;
}

// Empty when no key is near enough. On a tie the earlier key wins: "z" in an effect line gives
// "x", not "y".
std::string closestKey(const std::string& key, const std::vector<std::string>& known) {
    std::string best;
    size_t bestDistance = 3;  // at most two edits away
    for (const std::string& candidate : known) {
        const size_t distance = editDistance(key, candidate);
        if (distance < bestDistance) bestDistance = distance, best = candidate;
    }
    return best;
}

// The screens the game is laid out for, narrowest aspect last: the visible area is 640 design units
// wide and as high as the screen's aspect makes it.
struct Screen {
    const char* name;
    vl::Size frame;
    // 720 x 1280 gives a height of 1280 / 1.125, about 1138 units; 768 x 1024 gives 1024 / 1.2,
    // about 853.
    vl::Size visible() const { return vl::Size(640, frame.height / (frame.width / 640)); }
};
const Screen kScreens[] = {{"a 9:16 phone", vl::Size(720, 1280)}, {"a 3:4 tablet", vl::Size(768, 1024)}};

std::string describeBox(const vl::Rect& box) {
    char text[128];
    std::snprintf(text, sizeof text, "x %.0f to %.0f, y %.0f to %.0f", box.getMinX(), box.getMaxX(),
                  box.getMinY(), box.getMaxY());
    return text;
}

// The first screen on which `box` does not fit the visible area, or null.
const Screen* screenLeft(const vl::Rect& box) {
    // Touching an edge still fits: a box ending at exactly 640 is inside.
    for (const Screen& screen : kScreens) {
        const vl::Size visible = screen.visible();
        if (box.getMinX() < 0 || box.getMinY() < 0 || box.getMaxX() > visible.width ||
            box.getMaxY() > visible.height)
            return &screen;
    }
    return nullptr;
}

// Lints one script and is used once: run moves the problems out. It keeps a reference to the
// context, which must outlive it. A callback the context leaves empty turns its check off.
class ScriptLinter {
  public:
    ScriptLinter(const std::string& file, int chapter, const ScriptContext& context)
        : file_(file), chapter_(chapter), context_(context) {}

    Problems run(const std::string& text) {
        forEachScriptLine(text, [&](int number, std::string_view line) { lintLine(number, line); });
        // Text still open at the end of the file has no header after it to close its section, so
        // it is closed here.
        closeSection(/*endOfFile=*/true);
        checkStoryCounts();
        return std::move(problems_);
    }

  private:
    void report(int line, std::string message) { problems_.push_back({file_, line, std::move(message)}); }

    // Sends each line to its check. The order matters: a header ends the old section before
    // anything else, and the checks for lines before the first header or after an ending come
    // before the line's own.
    void lintLine(int number, std::string_view line) {
        const ScriptLineForm form = classifyScriptLine(line);
        if (form == ScriptLineForm::StoryHeader) {
            // Must run before lintHeader, which sets seenHeader_ and replaces the section: closing
            // needs the old name and must know whether a header came before.
            closeSection();
            lintHeader(number, line);
            return;
        }
        if (!seenHeader_ && !isBlank(line) && !reportedPrelude_) {
            report(number, "lines before the first story header are shown at the start of every story");
            reportedPrelude_ = true;
        }
        // Text after an ending is left out here; if no page break closes it, closeSection reports
        // it.
        if (section_.endingLine && form != ScriptLineForm::Text && !section_.reportedAfterEnding) {
            report(number, "never shown: the ending at line " + std::to_string(section_.endingLine) +
                               " ends the story");
            section_.reportedAfterEnding = true;
        }
        switch (form) {
            case ScriptLineForm::Text:
                lintText(number, line);
                break;
            case ScriptLineForm::PageBreak:
                closePage();
                break;
            default:
                lintCommand(number, form, line);
        }
    }

    void lintHeader(int number, std::string_view line) {
        // Set even for a header that cannot be read, so the lines after it are not taken for lines
        // before the first header.
        seenHeader_ = true;
        section_ = Section();
        // Done before the header is read, so a misspelt key is named even when the header is then
        // skipped because of it.
        checkKeys(number, ScriptLineForm::StoryHeader, line);
        StoryHeader header;
        std::string error;
        if (!readStoryHeader(line, header, error)) {
            report(number, "story header skipped: " + error + "; the story after it is never shown");
            section_.name = "the story after the bad header at line " + std::to_string(number);
            return;
        }
        section_.name = storyName(header.chapter, header.number);
        // A file name without a chapter leaves -1; the first readable header then decides, and
        // later headers are held to it.
        if (chapter_ < 0) chapter_ = header.chapter;
        if (header.chapter != chapter_) {
            report(number, "the header names " + chapterName(header.chapter) + " in the script of " +
                               chapterName(chapter_) + ": the story is never opened on its own");
            // Leaves before the header is recorded, so another chapter's story does not stand in
            // for a missing one here.
            return;
        }
        if (header.number < 1) report(number, "story numbers start at 1");
        auto [it, fresh] = headerLines_.emplace(header.number, number);
        if (!fresh)
            report(number, storyName(header.chapter, header.number) + " already has a header at line " +
                               std::to_string(it->second));
    }

    void lintText(int number, std::string_view line) {
        // Remembers the page's first line with content, where an overlong page or unclosed text is
        // reported; blank lines alone leave it 0.
        if (!isBlank(line) && !section_.unclosedTextLine) section_.unclosedTextLine = number;
        // A command that fell through as text is added as well, since it takes up room on the card
        // like other text.
        appendTextLine(section_.page, line);
        if (std::string why = rawCommandReason(line); !why.empty()) {
            report(number, "shown to the player as raw text: " + why);
            return;
        }
        // The two searches do not overlap: "<BR1>" does not contain "<BR>".
        if (contains(line, "<BR1>") && contains(line, "<BR>"))
            report(number, "\"<BR>\" in a line with \"<BR1>\" is shown as text");
        for (const std::string& tag : unknownTags(line))
            report(number, "\"" + tag + "\" is no tag the game knows and is shown as text");
    }

    // A page that does not fit its card spills under the buttons below it.
    void closePage() {
        // A page of blank lines is not measured. With 14 lines on a card for 12, the message says
        // 2 lines too long.
        if (context_.fitPage && section_.unclosedTextLine && !section_.page.empty()) {
            const PageFit fit = context_.fitPage(section_.page);
            if (fit.lines > fit.capacity)
                report(section_.unclosedTextLine,
                       "page " + std::to_string(section_.pageNumber) + " of " + section_.name + " is " +
                           std::to_string(fit.lines - fit.capacity) + " line" +
                           (fit.lines - fit.capacity == 1 ? "" : "s") + " too long for its card (" +
                           std::to_string(fit.lines) + " lines, the card holds " +
                           std::to_string(fit.capacity) + ")");
        }
        section_.unclosedTextLine = 0;
        section_.page.clear();
        // Counts every page break, also after an empty page, so the number follows the breaks in
        // the script.
        ++section_.pageNumber;
    }

    // Reports keys the game does not read, for headers and commands alike. A line that does not
    // parse to an object is passed over, as the record readers report lines they cannot read.
    void checkKeys(int number, ScriptLineForm form, std::string_view line) {
        picojson::value object;
        if (!vl::parseJsonPrefix(std::string(line), object) || !object.is<picojson::object>()) return;
        const std::vector<std::string>& known = knownKeys(form);
        for (const auto& [key, value] : object.get<picojson::object>()) {
            if (std::find(known.begin(), known.end(), key) != known.end()) continue;
            std::string message = "unknown key \"" + key + "\" in the " + formName(form) + " line";
            const std::string closest = closestKey(key, known);
            if (!closest.empty()) message += " (did you mean \"" + closest + "\"?)";
            report(number, message + ": the game ignores it");
        }
    }

    // Effects are drawn at their picture's pixel size at the top of their pulse, centred on (x, y);
    // a letter's picture at its own size above the window's centre.
    void checkBounds(int number, const Sinario& record) {
        // No size, no check: a missing picture is already reported by checkAsset, which runs
        // first.
        vl::Size pixels;
        if (!context_.pictureSize || !context_.pictureSize(record.getFileName(), pixels)) return;
        const bool effect = record.getType() == Sinario::Effect;
        for (const Screen& screen : kScreens) {
            const vl::Size visible = screen.visible();
            // An effect has the same centre on both screens; a letter's follows the visible height
            // and is worked out again for each.
            const vl::Vec2 centre =
                effect ? record.getPosition()
                       : vl::Vec2(visible.width / 2, visible.height / 2 + StoryScene::kLetterPictureRise);
            // A 200 x 100 picture centred on (50, 400) covers x -50 to 150 and y 350 to 450, so it
            // leaves on the left.
            const vl::Rect box(centre.x - pixels.width / 2, centre.y - pixels.height / 2, pixels.width,
                               pixels.height);
            if (screenLeft(box) != &screen) continue;
            char size[64];
            std::snprintf(size, sizeof size, "%.0f x %.0f", visible.width, visible.height);
            report(number, std::string(effect ? "effect" : "letter") + " picture \"" + record.getFileName() +
                               "\" leaves the screen" + (effect ? " at the top of its pulse" : "") +
                               ": it covers " + describeBox(box) + ", the screen of " + screen.name +
                               " shows " + size);
            // One report per picture, even if it fails on both screens.
            return;
        }
    }

    void lintCommand(int number, ScriptLineForm form, std::string_view line) {
        // Comes before the record is read, so unknown keys are reported even for a line that is
        // then skipped.
        checkKeys(number, form, line);
        Sinario record;
        std::string error;
        if (!readCommandRecord(form, line, record, error)) {
            report(number, std::string(formName(form)) + " line skipped: " + error);
            return;
        }
        switch (form) {
            case ScriptLineForm::Effect:
            case ScriptLineForm::Letter:
                checkAsset(number, "picture", record.getFileName(), record.getFileName());
                checkBounds(number, record);
                break;
            case ScriptLineForm::Movie:
                // Movies are looked up under movie/, but the message gives the name as the script
                // has it.
                checkAsset(number, "movie", record.getFileName(), "movie/" + record.getFileName());
                break;
            default:
                // Only an ending gets here: headers, text and page breaks are handled before
                // lintCommand is called.
                section_.endingLine = number;
        }
    }

    void checkAsset(int number, const char* kind, const std::string& named, const std::string& assetName) {
        if (context_.assetExists && !context_.assetExists(assetName))
            report(number, std::string(kind) + " \"" + named + "\" is not in the assets");
    }

    // Reports text that no page break closed, then starts an empty section. Such text is not
    // measured against the card, since only closePage does that.
    void closeSection(bool endOfFile = false) {
        // Stray lines before the first header are reported once, as such.
        const bool prelude = !seenHeader_;
        if (section_.unclosedTextLine && !prelude) {
            // Mid-file the text is carried into the next page the player is shown; at the end of the
            // file no page follows.
            const std::string where = "text after the last \"<PG>\" of " + section_.name;
            report(section_.unclosedTextLine,
                   endOfFile ? where + " is at the end of the file and is dropped: the player never sees it"
                             : where + " is never shown on its own page");
        }
        section_ = Section();
    }

    // Needs the complete headerLines_, so it runs after the last line. Skipped when the chapter
    // never became known or there are no counts.
    void checkStoryCounts() {
        if (chapter_ < 0 || context_.storyCounts.empty()) return;
        // Also guards the index below.
        if (chapter_ >= static_cast<int>(context_.storyCounts.size())) {
            report(0, chapterName(chapter_) + " is not in the exp table");
            return;
        }
        const int count = context_.storyCounts[static_cast<size_t>(chapter_)];
        const std::string given =
            " (the exp table gives " + chapterName(chapter_) + " " + std::to_string(count) + " stories)";
        for (int n = 1; n <= count; ++n)
            if (!headerLines_.count(n)) report(0, "no header for " + storyName(chapter_, n) + given);
        // The last chapter's final release opens one story more: the ending, at the story's end.
        const bool lastChapter = chapter_ + 1 == static_cast<int>(context_.storyCounts.size());
        // With a count of 3, headers above 3 are reported, but in the last chapter only those
        // above 4. A missing story 4 there is not reported, as the loop above stops at the count.
        const int released = lastChapter ? count + 1 : count;
        for (const auto& [n, line] : headerLines_)
            if (n > released) report(line, storyName(chapter_, n) + " is never released" + given);
    }

    std::string file_;
    // Negative until the file name or a header gives the chapter.
    int chapter_;
    const ScriptContext& context_;
    Problems problems_;
    Section section_;
    bool seenHeader_ = false;
    bool reportedPrelude_ = false;
    std::map<int, int> headerLines_;  // story number -> line of its header
};

// Reports a byte-order mark, Windows line ends and bytes that are no UTF-8, each once with the first
// line it is on, and gives the text without the mark and the carriage returns, so the other checks
// see the lines as the writer meant them.
std::string checkBytes(const std::string& file, const std::string& text, Problems& problems) {
    std::string_view rest = text;
    // A text shorter than the mark is compared as it is and does not match.
    if (rest.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
        problems.push_back(
            {file, 1,
             "the file starts with a byte-order mark (BOM), which the game reads as part of the "
             "first line: save it as UTF-8 without BOM"});
        rest.remove_prefix(kUtf8Bom.size());
    }
    // Rebuilt line for line, so line numbers in later reports still match the file.
    std::string cleaned;
    cleaned.reserve(rest.size());
    int crLines = 0, firstCr = 0, badLines = 0, firstBad = 0;
    std::string badBytes;
    forEachScriptLine(rest, [&](int number, std::string_view line) {
        if (!line.empty() && line.back() == '\r') {
            // Only the first such line is remembered; the rest are counted for the single report.
            if (!crLines++) firstCr = number;
            line.remove_suffix(1);
        }
        if (!isValidUtf8(line)) {
            if (!badLines++) firstBad = number;
            // The bad lines are gathered so the encoding is guessed from all of them together, not
            // from a few bytes.
            badBytes.append(line);
        }
        // A line that is not UTF-8 is kept, so the other checks still see it.
        cleaned.append(line).push_back('\n');
    });
    if (crLines)
        problems.push_back(
            {file, firstCr,
             "Windows line ends (CR LF) on " + std::to_string(crLines) + " line" + (crLines == 1 ? "" : "s") +
                 ": the game shows a box at the end of each; save the file with LF line ends"});
    if (badLines)
        problems.push_back({file, firstBad,
                            "not UTF-8 (it looks like " + std::string(guessEncoding(badBytes)) + ") on " +
                                std::to_string(badLines) + " line" + (badLines == 1 ? "" : "s") +
                                ": the game shows such text as boxes; save the file as UTF-8"});
    return cleaned;
}

}  // namespace

std::string formatProblem(const Problem& problem) {
    std::string where = problem.file + (problem.line > 0 ? ":" + std::to_string(problem.line) : "");
    return where + ": " + problem.message;
}

// 3 chapters give 1, 2, 3; 0 gives an empty list.
std::vector<int> builtInStoryCounts(int chapters) {
    std::vector<int> counts;
    for (int chapter = 0; chapter < chapters; ++chapter) counts.push_back(chapter + 1);
    return counts;
}

// "story/chapter12.txt" gives 12; "chapter.txt", "chapter1a.txt" and "chapter12345.txt" give -1.
// Only the last part of the path counts.
int chapterOfScriptFile(const std::string& path) {
    const std::string name = std::filesystem::path(path).filename().string();
    const std::string prefix = "chapter", suffix = ".txt";
    // The length test comes first: it leaves at least one character for the number and keeps the
    // suffix position from going below zero.
    if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return -1;
    const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    // At most four digits, all checked, so stoi can neither throw nor overflow.
    if (digits.size() > 4 || digits.find_first_not_of("0123456789") != std::string::npos) return -1;
    return std::stoi(digits);
}

Problems lintChapterScript(const std::string& file, const std::string& text, int chapter,
                           const ScriptContext& context) {
    Problems problems;
    // The linter must get this cleaned text: a byte-order mark or carriage return left in a line
    // could keep it from being recognised.
    const std::string lines = checkBytes(file, text, problems);
    Problems found = ScriptLinter(file, chapter, context).run(lines);
    // Byte-level problems come first, then the linter's in the order it found them.
    problems.insert(problems.end(), found.begin(), found.end());
    return problems;
}

}  // namespace lint
