// velinora-lint's command line: which scripts and exp tables to check, and how the assets resolve.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "app/cli/CommandLine.h"
#include "app/runtime/BuildInfo.h"
#include "app/runtime/DataFolders.h"
#include "app/velinora-lint/ScriptLint.h"
#include "app/velinora-lint/TableLint.h"
#include "engine/core/Ref.h"
#include "engine/services/FileUtils.h"
#include "engine/ui/ImageInfo.h"
#include "game/rules/Chapters.h"
#include "game/shell/AssetPaths.h"
#include "game/story/ScriptParser.h"
#include "game/story/StoryScene.h"

namespace lint {
namespace {

namespace fs = std::filesystem;

const char* const kUsage =
    "usage: velinora-lint [--assets DIR] [--server DIR] [--exp-table FILE] [--exp-table2 FILE] [SCRIPT...]\n"
    "Checks chapter scripts and exp tables the way the game reads them. Without SCRIPT, every\n"
    "DIR/story/chapter<N>.txt: the game has as many chapters as scripts from chapter0.txt on.\n"
    "  --assets DIR       the assets folder scripts, pictures, movies and the font are found in\n"
    "                     (default: the game's, beside the program, in ../share/velinora or\n"
    "                     $XDG_DATA_DIRS, with the server folder found with it)\n"
    "  --server DIR       the server folder whose velinora/index_table.json (version-1 rules) and\n"
    "                     velinora/index_table2.json (version-2 rules) are checked (default: the\n"
    "                     folder \"server\" beside the assets folder, when there is one)\n"
    "  --exp-table FILE   an exp table read under the version-1 rules (instead of the server's)\n"
    "  --exp-table2 FILE  an exp table read under the version-2 rules, which need \"heart\"\n"
    "  --version          the version and build id\n"
    "Without any table, story headers are checked against the built-in table (chapter i has i + 1\n"
    "stories). Prints each problem as file:line: message, then one summary line (\"10 scripts,\n"
    "0 problems\"). Exit status: 0 clean, 1 problems found, 2 bad usage.\n";

struct TableFile {
    std::string path;
    // Chooses the rules the table is read under: false for version 1, true for version 2.
    bool version2 = false;
};

struct Options {
    std::string assets;  // empty: the game's, found as the game finds it
    std::string server;  // empty: beside the assets, when there
    std::vector<TableFile> tables;
    std::vector<std::string> scripts;
    bool help = false;
    bool version = false;
};

// The callbacks write straight into `options`, so a refused command line may leave it partly
// filled. A repeated --assets or --server keeps the last value, while repeated table options add
// up in the order given.
bool parseArguments(const std::vector<std::string>& args, Options& options, std::string& error) {
    const std::vector<cli::Option> table = {
        cli::flag("help", options.help, 'h'),
        cli::flag("version", options.version),
        cli::text("assets", options.assets),
        cli::text("server", options.server),
        {"exp-table", true,
         [&options](const std::string& value, std::string&) {
             options.tables.push_back({value, false});
             return true;
         }},
        {"exp-table2", true,
         [&options](const std::string& value, std::string&) {
             options.tables.push_back({value, true});
             return true;
         }},
    };
    return cli::parseOptions(args, table, &options.scripts, error);
}

// Reads the whole file as bytes, so carriage returns and a byte-order mark reach the checks
// unchanged. False when it cannot be opened or reading fails.
bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    // On Linux a folder can be opened as a stream and fails only when read, so it is ruled out
    // here.
    if (!in || fs::is_directory(path)) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Points the engine's file utilities at an assets folder, with the game's search paths and font
// aliases, for as long as it lives, so names resolve exactly as they do in the game.
class AssetLookup {
  public:
    // The file utilities are one shared instance, so the old root and search paths are saved
    // before anything is changed. Two lookups alive at once would have to end in reverse order for
    // the first state to come back.
    explicit AssetLookup(const std::string& root) : files_(vl::FileUtils::getInstance()) {
        savedRoot_ = files_.getDefaultRoot();
        savedPaths_ = files_.getSearchPaths();
        // The root is made absolute, so a relative --assets is settled once, against the current
        // directory.
        files_.setDefaultRoot(fs::absolute(root).lexically_normal().string());
        files_.clearSearchPaths();
        addAssetSearchPaths(files_);
    }
    ~AssetLookup() {
        // The pool is drained while the assets folder's paths are still in place; the old root and
        // paths come back only afterwards.
        vl::ReleasePool::getInstance().drain();  // the labels pages were measured with
        files_.setDefaultRoot(savedRoot_);
        files_.clearSearchPaths();
        // The paths are added back in their saved order, since the order decides which folder is
        // searched first.
        for (const std::string& path : savedPaths_) files_.addSearchPath(path);
    }
    // An empty name counts as missing without asking the file utilities.
    bool exists(const std::string& name) const { return !name.empty() && files_.isFileExist(name); }
    // `pixels` is set only when the result is true; a missing picture and one whose header cannot
    // be read both give false.
    bool pictureSize(const std::string& name, vl::Size& pixels) const {
        if (!exists(name)) return false;
        const vl::ImageInfo info = vl::loadImageInfo(name);
        if (!info.ok) return false;
        pixels = vl::Size(info.pixels.width, info.pixels.height);
        return true;
    }

  private:
    vl::FileUtils& files_;
    std::string savedRoot_;
    std::vector<std::string> savedPaths_;
};

// Gives "1 script" but "0 scripts" and "2 scripts".
std::string counted(size_t n, const char* noun) {
    return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

// The chapter scripts in the assets' story folder, by chapter.
std::map<int, std::string> scriptsInFolder(const std::string& assets) {
    // A folder is listed in no fixed order; the map sorts the scripts by chapter, which also keeps
    // the report's order stable.
    std::map<int, std::string> found;
    // A missing story folder gives an empty iterator through this code, and so an empty map
    // instead of an exception.
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(fs::path(assets) / "story", ignored)) {
        const int chapter = chapterOfScriptFile(entry.path().string());
        if (chapter >= 0 && entry.is_regular_file(ignored))
            found[chapter] = (fs::path(assets) / chapterScriptName(chapter)).string();
    }
    return found;
}

// As the game counts them: from chapter 0 up to the first one missing.
int gameChapters(const std::map<int, std::string>& scripts) {
    // Scripts 0, 1 and 3 give 2: the count stops at the missing 2, and 3 is not reached.
    int chapters = 0;
    while (scripts.count(chapters)) ++chapters;
    return chapters;
}

// Tables named on the command line replace the server's altogether: a single --exp-table also
// drops the server's version-2 table. Otherwise the result holds those of the two server tables
// that exist, which may be none.
std::vector<TableFile> serverTables(const Options& options) {
    if (!options.tables.empty()) return options.tables;
    std::string server = options.server;
    // Assets at "/data/assets" give "/data/server".
    if (server.empty())
        server = (fs::path(options.assets).lexically_normal().parent_path() / "server").string();
    std::vector<TableFile> tables;
    for (const auto& [name, version2] :
         {std::pair{"index_table.json", false}, std::pair{"index_table2.json", true}}) {
        const fs::path path = fs::path(server) / "velinora" / name;
        if (fs::is_regular_file(path)) tables.push_back({path.string(), version2});
    }
    return tables;
}

}  // namespace

// Settles the folders, reads the scripts, checks the tables and then the scripts, and prints at
// the end. Problems are gathered first, so when a script or table cannot be read the run ends with
// status 2 and nothing on `out`.
int runLint(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Options options;
    std::string error;
    if (!parseArguments(args, options, error)) {
        err << cli::usageError("velinora-lint", error);
        return 2;
    }
    // Help and version are answered before any folder is looked for, so they work without the
    // game's data.
    if (options.help) {
        out << kUsage;
        return 0;
    }
    if (options.version) {
        out << versionLine("velinora-lint") << "\n";
        return 0;
    }
    if (options.assets.empty()) {
        // The game's own data, found as the game finds it, with its server folder.
        const runtime::DataFolders folders = runtime::findDataFolders("");
        if (folders.assets.empty()) {
            err << "velinora-lint: " << runtime::missingAssetsMessage(folders) << "\n";
            return 2;
        }
        options.assets = folders.assets;
        // An explicit --server wins over the folder found with the assets. If that one is empty
        // too, serverTables falls back to the folder beside the assets.
        if (options.server.empty()) options.server = folders.server;
    }
    if (!fs::is_directory(options.assets)) {
        err << "velinora-lint: no assets folder " << options.assets << "\n";
        return 2;
    }
    if (!options.server.empty() && !fs::is_directory(options.server)) {
        err << "velinora-lint: no server folder " << options.server << "\n";
        return 2;
    }

    // Each script with the chapter it is read for.
    const bool wholeFolder = options.scripts.empty();
    std::map<int, std::string> folder = scriptsInFolder(options.assets);
    // Scripts named on the command line belong to a game of the default size when the assets
    // folder holds none.
    const int found = gameChapters(folder);
    // A whole-folder run keeps a count of 0, so that the missing first script is reported below;
    // only named scripts fall back to the default size.
    const int chapters = found || wholeFolder ? found : Chapters::kDefaultCount;
    std::vector<std::pair<std::string, int>> scripts;
    if (wholeFolder) {
        for (const auto& [chapter, path] : folder) scripts.emplace_back(path, chapter);
    } else {
        // A name that is no chapter script gives -1, and the linter then takes the chapter from
        // the script's first readable header.
        for (const std::string& path : options.scripts) scripts.emplace_back(path, chapterOfScriptFile(path));
    }
    std::map<int, std::string> texts;  // chapter -> script, for the tables
    // Runs parallel to `scripts`: an unreadable file ends the run, so read[i] always belongs to
    // scripts[i].
    std::vector<std::pair<std::string, std::string>> read;
    for (const auto& [path, chapter] : scripts) {
        std::string text;
        if (!readFile(path, text)) {
            err << "velinora-lint: cannot read " << path << "\n";
            return 2;
        }
        // The copy must come before the move below, which empties `text`.
        if (chapter >= 0) texts[chapter] = text;
        read.emplace_back(path, std::move(text));
    }

    Problems problems;
    auto add = [&](const Problems& found) { problems.insert(problems.end(), found.begin(), found.end()); };
    if (wholeFolder) {
        if (chapters == 0)
            problems.push_back(
                {(fs::path(options.assets) / chapterScriptName(0)).string(), 0, "missing chapter script"});
        // `chapters` itself is the first missing number and cannot be in the map, so "greater
        // than" finds each script behind the gap. With scripts 0, 1 and 3, chapter 3 is reported.
        for (const auto& [chapter, path] : folder)
            if (chapter > chapters)
                problems.push_back({path, 0,
                                    "never read: the game reads " + chapterScriptName(0) + " to " +
                                        chapterScriptName(chapters - 1) + " and stops at the missing " +
                                        chapterScriptName(chapters)});
    }

    // Story counts from every table the game would take; the built-in ones without a table.
    std::vector<std::vector<int>> storyCounts;
    const std::vector<TableFile> tables = serverTables(options);
    // At least one chapter, so a folder without scripts still has its tables checked and the
    // built-in counts are not empty.
    const int tableChapters = std::max(chapters, 1);
    for (const TableFile& table : tables) {
        std::string document;
        if (!readFile(table.path, document)) {
            err << "velinora-lint: cannot read " << table.path << "\n";
            return 2;
        }
        TableCheck check = lintExpTable(table.path, document, table.version2,
                                        wholeFolder ? texts : std::map<int, std::string>(), tableChapters);
        add(check.problems);
        // Each distinct list of counts costs one pass over the scripts below, so equal lists are
        // kept once. A table that yields no counts adds none.
        if (!check.storyCounts.empty() &&
            std::find(storyCounts.begin(), storyCounts.end(), check.storyCounts) == storyCounts.end())
            storyCounts.push_back(check.storyCounts);
    }
    // Depends on the table files, not on their counts: a table that gave no counts does not bring
    // the built-in ones back.
    if (tables.empty()) storyCounts.push_back(builtInStoryCounts(tableChapters));

    // Must be declared before `context`, whose callbacks refer to it, and must live through the
    // loop below, which resolves names through the paths it sets.
    AssetLookup assets(options.assets);
    ScriptContext context;
    context.assetExists = [&](const std::string& name) { return assets.exists(name); };
    context.pictureSize = [&](const std::string& name, vl::Size& pixels) {
        return assets.pictureSize(name, pixels);
    };
    context.fitPage = [](const std::string& text) {
        const StoryScene::PageFit fit = StoryScene::fitOnCard(text);
        return PageFit{fit.lines, fit.capacity};
    };
    // One pass per list of counts. When the tables gave none, a single empty list stands in, so
    // the script is still linted once, without the story-count check.
    for (size_t i = 0; i < read.size(); ++i) {
        std::set<std::string> seen;  // the same problem found against two tables is one problem
        for (const std::vector<int>& counts :
             storyCounts.empty() ? std::vector<std::vector<int>>{{}} : storyCounts) {
            // A script the game never reads is not measured against the tables.
            const bool readByGame = !wholeFolder || scripts[i].second < chapters;
            context.storyCounts = readByGame ? counts : std::vector<int>();
            // The whole formatted line is compared, so problems that quote different story counts
            // stay apart while identical ones from several passes are printed once. The set is new
            // for each script.
            for (const Problem& problem :
                 lintChapterScript(read[i].first, read[i].second, scripts[i].second, context))
                if (seen.insert(formatProblem(problem)).second) problems.push_back(problem);
        }
    }

    // Table and folder problems come first, then the scripts' in the order they were read.
    for (const Problem& problem : problems) out << formatProblem(problem) << "\n";
    out << counted(scripts.size(), "script") << ", " << counted(problems.size(), "problem") << "\n";
    return problems.empty() ? 0 : 1;
}

}  // namespace lint
