/*
 * Produces complete exp tables, either from a JSON document or from fixed formulas. parse() checks
 * the outer structure, then hands each chapter to readChapter(), which pulls its numbers through
 * readCount(). Entries are appended to the lists side by side, so one index means the same chapter
 * in each filled list.
 */
#include "game/rules/ExpTable.h"

#include <climits>
#include <cmath>
#include <cstdio>

#include "engine/services/Json.h"

namespace {

// A JSON number truncated toward zero, refused when the int cannot hold it or it lies outside
// [min, max].
bool readCount(const picojson::value& chapter, const char* key, int min, int& out, int max = INT_MAX) {
    double number = 0;
    if (!vl::jsonGetNumber(chapter, key, number)) return false;
    // The range is tested on the double because converting a value an int cannot hold is
    // undefined. The bounds are exclusive, so 2147483647.5 passes and truncates to the largest
    // int.
    if (!std::isfinite(number) || number >= 2147483648.0 || number <= -2147483649.0) return false;
    int truncated = static_cast<int>(number);
    // The limits apply after truncation: with a minimum of 1, 0.9 becomes 0 and is refused, while
    // 100.9 passes a maximum of 100.
    if (truncated < min || truncated > max) return false;
    out = truncated;
    return true;
}

bool readChapter(const picojson::value& chapter, bool withHearts, ExpTable& table) {
    int exp = 0, separate = 0, heart = 0;
    std::string text, title;
    if (!readCount(chapter, "exp", 1, exp) ||
        !readCount(chapter, "separate", 1, separate, ExpTable::kMaxStoriesPerChapter))
        return false;
    if (!vl::jsonGetString(chapter, "chapter_text", text) || !vl::jsonGetString(chapter, "title", title))
        return false;
    if (withHearts && !readCount(chapter, "heart", 1, heart)) return false;
    // Nothing is appended until every field has been read, which keeps the lists equally long.
    table.chapterExps.push_back(exp);
    table.storyCounts.push_back(separate);
    table.chapterTexts.push_back(text);
    table.titles.push_back(title);
    if (withHearts) table.hearts.push_back(heart);
    return true;
}

}  // namespace

ExpTable ExpTable::builtIn(bool withHearts) {
    ExpTable table;
    for (int i = 0; i < kChapterCount; ++i) {
        char text[32];
        std::snprintf(text, sizeof text, "第%d章", i + 1);
        // Exp and story count grow together, so a step is 200 exp in every built-in chapter.
        table.chapterExps.push_back(200 * (i + 1));
        table.storyCounts.push_back(i + 1);
        table.chapterTexts.push_back(text);
        table.titles.push_back("");
        if (withHearts) table.hearts.push_back(kVersion1Hearts[i]);
    }
    return table;
}

bool ExpTable::parse(const std::string& document, bool withHearts, ExpTable& out) {
    picojson::value root;
    if (!vl::parseJson(document, root) || !root.is<picojson::object>()) return false;
    const auto& object = root.get<picojson::object>();
    auto found = object.find("table");
    if (found == object.end() || !found->second.is<picojson::array>()) return false;
    const auto& chapters = found->second.get<picojson::array>();
    // Further chapters are allowed but ignored; the loop below reads just the first kChapterCount.
    if (chapters.size() < static_cast<size_t>(kChapterCount)) return false;

    ExpTable table;
    for (int i = 0; i < kChapterCount; ++i)
        if (!readChapter(chapters[i], withHearts, table)) return false;
    out = std::move(table);
    return true;
}
