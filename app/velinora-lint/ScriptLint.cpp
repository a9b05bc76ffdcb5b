#include "app/velinora-lint/ScriptLint.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "app/cli/CommandLine.h"
#include "app/runtime/DataFolders.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Json.h"
#include "game/shell/AssetPaths.h"
#include "game/story/ScriptParser.h"

namespace lint {

namespace {

constexpr int kChapterCount = 10;

const char* const kUsage =
    "usage: velinora-lint [--assets DIR] [--exp-table FILE] [SCRIPT...]\n"
    "Checks chapter scripts; without SCRIPT, DIR/story/chapter0.txt ... chapter9.txt.\n"
    "  --assets DIR      the assets folder pictures and movies are looked up in (default: the\n"
    "                    game's, found beside the program, in ../share/velinora or $XDG_DATA_DIRS)\n"
    "  --exp-table FILE  an exp table document whose \"separate\" counts the story headers must match\n"
    "                    (default: the built-in table, where chapter i has i + 1 stories)\n"
    "Prints each problem as file:line: message, then one summary line (\"10 scripts, 0 problems\").\n"
    "Exit status: 0 clean, 1 problems found, 2 bad usage.\n";

bool isBlank(std::string_view line) {
    return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

bool contains(std::string_view line, std::string_view what) {
    return line.find(what) != std::string_view::npos;
}

// Chapters are counted from 0 in files and headers, from 1 on screen: messages give both.
std::string chapterName(int chapter) {
    return "chapter " + std::to_string(chapter) + " (第" + std::to_string(chapter + 1) + "章)";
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

size_t editDistance(std::string_view a, std::string_view b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            size_t above = row[j];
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
    if (isCommandKey(lead.key))
        return "write the command as {\"" + lead.key +
               "\": with no space between the brace, the key and the colon";
    for (const char* known : kCommandKeys)
        if (contains(line, "\"" + std::string(known) + "\""))
            return "the command key \"" + std::string(known) + "\" must come first";
    std::string reason = "unknown command key \"" + lead.key + "\"";
    for (const char* known : kCommandKeys)
        if (editDistance(lead.key, known) <= 2) return reason + " (did you mean \"" + known + "\"?)";
    return reason;
}

// The tags of a text line that the game does not turn into line breaks, in order.
std::vector<std::string> unknownTags(std::string_view line) {
    std::vector<std::string> tags;
    for (size_t open = line.find('<'); open != std::string_view::npos; open = line.find('<', open + 1)) {
        size_t close = line.find('>', open + 1);
        if (close == std::string_view::npos) break;
        std::string_view name = line.substr(open + 1, close - open - 1);
        bool tagLike =
            !name.empty() && name.size() <= 12 && std::isalpha(static_cast<unsigned char>(name[0]));
        for (char c : name) tagLike = tagLike && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
        if (tagLike && name != "BR" && name != "BR1") tags.push_back("<" + std::string(name) + ">");
    }
    return tags;
}

// The lines from one header to the next (or the lines before the first header).
struct Section {
    std::string name = "the lines before the first story header";
    int unclosedTextLine = 0;  // first text line after the last "<PG>"
    int endingLine = 0;
    bool reportedAfterEnding = false;
};

class ScriptLinter {
  public:
    ScriptLinter(const std::string& file, int chapter, const ScriptContext& context)
        : file_(file), chapter_(chapter), context_(context) {}

    Problems run(const std::string& text) {
        forEachScriptLine(text, [&](int number, std::string_view line) { lintLine(number, line); });
        closeSection(/*endOfFile=*/true);
        checkStoryCounts();
        return std::move(problems_);
    }

  private:
    void report(int line, std::string message) { problems_.push_back({file_, line, std::move(message)}); }

    void lintLine(int number, std::string_view line) {
        const ScriptLineForm form = classifyScriptLine(line);
        if (form == ScriptLineForm::StoryHeader) {
            closeSection();
            lintHeader(number, line);
            return;
        }
        if (!seenHeader_ && !isBlank(line) && !reportedPrelude_) {
            report(number, "lines before the first story header are shown at the start of every story");
            reportedPrelude_ = true;
        }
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
                section_.unclosedTextLine = 0;
                break;
            default:
                lintCommand(number, form, line);
        }
    }

    void lintHeader(int number, std::string_view line) {
        seenHeader_ = true;
        section_ = Section();
        StoryHeader header;
        std::string error;
        if (!readStoryHeader(line, header, error)) {
            report(number, "story header skipped: " + error + "; the story after it is never shown");
            section_.name = "the story after the bad header at line " + std::to_string(number);
            return;
        }
        section_.name = storyName(header.chapter, header.number);
        if (chapter_ < 0) chapter_ = header.chapter;
        if (header.chapter != chapter_) {
            report(number, "the header names " + chapterName(header.chapter) + " in the script of " +
                               chapterName(chapter_) + ": the story is never opened on its own");
            return;
        }
        if (header.number < 1) report(number, "story numbers start at 1");
        auto [it, fresh] = headerLines_.emplace(header.number, number);
        if (!fresh)
            report(number, storyName(header.chapter, header.number) + " already has a header at line " +
                               std::to_string(it->second));
    }

    void lintText(int number, std::string_view line) {
        if (!isBlank(line) && !section_.unclosedTextLine) section_.unclosedTextLine = number;
        if (std::string why = rawCommandReason(line); !why.empty()) {
            report(number, "shown to the player as raw text: " + why);
            return;
        }
        if (contains(line, "<BR1>") && contains(line, "<BR>"))
            report(number, "\"<BR>\" in a line with \"<BR1>\" is shown as text");
        for (const std::string& tag : unknownTags(line))
            report(number, "\"" + tag + "\" is no tag the game knows and is shown as text");
    }

    void lintCommand(int number, ScriptLineForm form, std::string_view line) {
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
                break;
            case ScriptLineForm::Movie:
                checkAsset(number, "movie", record.getFileName(), "movie/" + record.getFileName());
                break;
            default:
                section_.endingLine = number;
        }
    }

    void checkAsset(int number, const char* kind, const std::string& named, const std::string& assetName) {
        if (context_.assetExists && !context_.assetExists(assetName))
            report(number, std::string(kind) + " \"" + named + "\" is not in the assets");
    }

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

    void checkStoryCounts() {
        if (chapter_ < 0 || context_.storyCounts.empty()) return;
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
        const int released = lastChapter ? count + 1 : count;
        for (const auto& [n, line] : headerLines_)
            if (n > released) report(line, storyName(chapter_, n) + " is never released" + given);
    }

    std::string file_;
    int chapter_;
    const ScriptContext& context_;
    Problems problems_;
    Section section_;
    bool seenHeader_ = false;
    bool reportedPrelude_ = false;
    std::map<int, int> headerLines_;  // story number -> line of its header
};

bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in || std::filesystem::is_directory(path)) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Points the engine's file utilities at an assets folder, with the game's search paths, for as long as
// it lives, so names resolve exactly as they do in the game.
class AssetLookup {
  public:
    explicit AssetLookup(const std::string& root) : files_(vl::FileUtils::getInstance()) {
        savedRoot_ = files_.getDefaultRoot();
        savedPaths_ = files_.getSearchPaths();
        files_.setDefaultRoot(root);
        files_.clearSearchPaths();
        addAssetSearchPaths(files_);
    }
    ~AssetLookup() {
        files_.setDefaultRoot(savedRoot_);
        files_.clearSearchPaths();
        for (const std::string& path : savedPaths_) files_.addSearchPath(path);
    }
    bool exists(const std::string& name) const { return !name.empty() && files_.isFileExist(name); }

  private:
    vl::FileUtils& files_;
    std::string savedRoot_;
    std::vector<std::string> savedPaths_;
};

struct Options {
    std::string assets;  // empty: the game's, found as the game finds it
    std::string expTable;
    std::vector<std::string> scripts;
    bool help = false;
};

bool parseArguments(const std::vector<std::string>& args, Options& options, std::string& error) {
    const std::vector<cli::Option> table = {
        cli::flag("help", options.help, 'h'),
        cli::text("assets", options.assets),
        cli::text("exp-table", options.expTable),
    };
    return cli::parseOptions(args, table, &options.scripts, error);
}

std::string counted(size_t n, const char* noun) {
    return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

}  // namespace

std::string formatProblem(const Problem& problem) {
    std::string where = problem.file + (problem.line > 0 ? ":" + std::to_string(problem.line) : "");
    return where + ": " + problem.message;
}

std::vector<int> builtInStoryCounts() {
    std::vector<int> counts;
    for (int chapter = 0; chapter < kChapterCount; ++chapter) counts.push_back(chapter + 1);
    return counts;
}

bool readStoryCounts(const std::string& document, std::vector<int>& counts, std::string& error) {
    picojson::value root;
    if (!vl::parseJson(document, root, &error)) {
        error = "invalid JSON (" + error + ")";
        return false;
    }
    if (!root.is<picojson::object>() || !root.contains("table") || !root.get("table").is<picojson::array>()) {
        error = "no \"table\" array";
        return false;
    }
    const picojson::array& table = root.get("table").get<picojson::array>();
    if (table.size() < kChapterCount) {
        error = "the table has " + std::to_string(table.size()) + " chapters, the game needs " +
                std::to_string(kChapterCount);
        return false;
    }
    std::vector<int> read;
    for (const picojson::value& entry : table) {
        double separate = 0;
        const std::string chapter = chapterName(static_cast<int>(read.size()));
        if (!vl::jsonGetNumber(entry, "separate", separate)) {
            error = chapter + ": \"separate\" must be a number";
            return false;
        }
        if (!(separate >= 1 && separate <= 1000)) {
            error = chapter + ": \"separate\" must be between 1 and 1000";
            return false;
        }
        read.push_back(static_cast<int>(std::trunc(separate)));
    }
    counts = std::move(read);
    return true;
}

int chapterOfScriptFile(const std::string& path) {
    const std::string name = std::filesystem::path(path).filename().string();
    const std::string prefix = "chapter", suffix = ".txt";
    if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return -1;
    const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    if (digits.size() > 4 || digits.find_first_not_of("0123456789") != std::string::npos) return -1;
    return std::stoi(digits);
}

Problems lintChapterScript(const std::string& file, const std::string& text, int chapter,
                           const ScriptContext& context) {
    return ScriptLinter(file, chapter, context).run(text);
}

int runLint(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Options options;
    std::string error;
    if (!parseArguments(args, options, error)) {
        err << cli::usageError("velinora-lint", error);
        return 2;
    }
    if (options.help) {
        out << kUsage;
        return 0;
    }
    const runtime::DataFolders folders = runtime::findDataFolders(options.assets);
    if (folders.assets.empty()) {
        err << "velinora-lint: " << runtime::missingAssetsMessage(folders) << "\n";
        return 2;
    }
    options.assets = folders.assets;

    Problems problems;
    ScriptContext context;
    context.storyCounts = builtInStoryCounts();
    if (!options.expTable.empty()) {
        std::string document;
        if (!readFile(options.expTable, document)) {
            err << "velinora-lint: cannot read " << options.expTable << "\n";
            return 2;
        }
        if (!readStoryCounts(document, context.storyCounts, error)) {
            problems.push_back({options.expTable, 0, error + "; story counts not checked"});
            context.storyCounts.clear();
        }
    }

    // Each script with the chapter it is read for; a default script that is missing is a problem.
    std::vector<std::pair<std::string, int>> scripts;
    if (options.scripts.empty()) {
        for (int chapter = 0; chapter < kChapterCount; ++chapter)
            scripts.emplace_back(options.assets + "/" + chapterScriptName(chapter), chapter);
    } else {
        for (const std::string& path : options.scripts) scripts.emplace_back(path, chapterOfScriptFile(path));
    }

    AssetLookup assets(options.assets);
    context.assetExists = [&](const std::string& name) { return assets.exists(name); };
    for (const auto& [path, chapter] : scripts) {
        std::string text;
        if (!readFile(path, text)) {
            if (!options.scripts.empty()) {
                err << "velinora-lint: cannot read " << path << "\n";
                return 2;
            }
            problems.push_back({path, 0, "missing chapter script"});
            continue;
        }
        Problems found = lintChapterScript(path, text, chapter, context);
        problems.insert(problems.end(), found.begin(), found.end());
    }

    for (const Problem& problem : problems) out << formatProblem(problem) << "\n";
    out << counted(scripts.size(), "script") << ", " << counted(problems.size(), "problem") << "\n";
    return problems.empty() ? 0 : 1;
}

}  // namespace lint
