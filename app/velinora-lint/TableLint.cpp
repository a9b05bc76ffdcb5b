#include "app/velinora-lint/TableLint.h"

#include <algorithm>

#include "game/rules/ExpTable.h"
#include "game/story/ScriptParser.h"

namespace lint {
namespace {

// Every part of a title between its "の" is something the chapter's script speaks of.
std::string unmentionedTitlePart(const std::string& title, const std::string& script) {
    const std::string particle = "の";
    // The bound is <= so that a title ending in the particle still gets a last, empty part, which
    // is skipped. For "AのB" the parts tried are A, then B, and the first one the script lacks is
    // returned.
    for (size_t from = 0; from <= title.size();) {
        const size_t at = title.find(particle, from);
        const std::string part = title.substr(from, at == std::string::npos ? std::string::npos : at - from);
        if (!part.empty() && script.find(part) == std::string::npos) return part;
        if (at == std::string::npos) break;
        from = at + particle.size();
    }
    return "";
}

}  // namespace

std::string chapterName(int chapter) {
    return "chapter " + std::to_string(chapter) + " (第" + std::to_string(chapter + 1) + "章)";
}

TableCheck lintExpTable(const std::string& path, const std::string& document, bool version2,
                        const std::map<int, std::string>& scripts, int chapters) {
    TableCheck check;
    auto report = [&](std::string message) { check.problems.push_back({path, 0, std::move(message)}); };
    const std::string rules = version2 ? "version-2 rules" : "version-1 rules";
    ExpTable table;
    std::string error;
    if (!ExpTable::parse(document, version2, table, &error, 0)) {
        report("the game refuses this table (" + rules + "): " + error);
        return check;
    }
    const int rows = table.chapterCount();
    // Rows count from 0, so with 3 rows for 5 chapters the first script without a row is that of
    // chapter 3, which is the row count itself. The second parse, now given the chapter count,
    // supplies the parser's own reason.
    if (rows < chapters) {
        report("the game refuses this table (" + rules +
               "): " + (ExpTable::parse(document, version2, table, &error, chapters) ? "" : error) + ": " +
               chapterScriptName(rows) + " has no row");
        return check;
    }
    if (!scripts.empty())
        for (int chapter = chapters; chapter < rows; ++chapter)
            report("the row of " + chapterName(chapter) + " has no script " + chapterScriptName(chapter) +
                   ": the game never reaches it");
    for (int chapter = 0; chapter < rows && chapter < chapters; ++chapter) {
        const std::string& title = table.titles[static_cast<size_t>(chapter)];
        auto script = scripts.find(chapter);
        if (title.empty()) {
            report(chapterName(chapter) +
                   " has no \"title\": the story player's plate shows the number only");
        } else if (script != scripts.end()) {
            const std::string part = unmentionedTitlePart(title, script->second);
            if (!part.empty())
                report("the title of " + chapterName(chapter) + " \"" + title + "\" names \"" + part +
                       "\", which " + chapterScriptName(chapter) + " never mentions");
        }
    }
    // Extra rows are cut off: 7 rows for 5 chapters give 5 counts.
    check.storyCounts.assign(table.storyCounts.begin(), table.storyCounts.begin() + std::min(rows, chapters));
    return check;
}

}  // namespace lint
