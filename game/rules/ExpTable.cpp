/*
 * Builds exp tables, either from a JSON document or from a formula. parse() checks the document's
 * outer shape, then hands each row to readChapter(), which reads its fields through readCount()
 * and readText(); the first failure stops the reading, and its reason travels back up through the
 * error strings. The lists of a table grow together, so one index means the same chapter in each
 * of them, apart from hearts, which stays empty when not asked for.
 */
#include "game/rules/ExpTable.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "engine/services/Json.h"

namespace {

// A JSON number truncated toward zero, refused when the int cannot hold it or it lies outside
// [min, max]; `error` says which.
bool readCount(const picojson::value& chapter, const char* key, int min, int& out, std::string& error,
               int max = INT_MAX) {
    const std::string quoted = std::string("\"") + key + "\"";
    double number = 0;
    if (!vl::jsonGetNumber(chapter, key, number)) {
        // Tells a value of the wrong type from a missing key. contains() is valid only on an
        // object, so the type is tested first.
        error = chapter.is<picojson::object>() && chapter.contains(key) ? quoted + " must be a number"
                                                                        : "missing " + quoted;
        return false;
    }
    // Tested before the cast, because converting a double that int cannot hold is undefined. The
    // bounds lie one beyond the int limits since the cast drops the fraction: 2147483647.5 still
    // becomes 2147483647.
    const bool fits = std::isfinite(number) && number < 2147483648.0 && number > -2147483649.0;
    const int truncated = fits ? static_cast<int>(number) : 0;
    // The range applies to the truncated number: with a minimum of 1, 1.9 passes as 1 and 0.9 is
    // refused as 0.
    if (!fits || truncated < min || truncated > max) {
        error = quoted + " must be " +
                (max == INT_MAX ? "at least " + std::to_string(min)
                                : "between " + std::to_string(min) + " and " + std::to_string(max));
        return false;
    }
    out = truncated;
    return true;
}

bool readText(const picojson::value& chapter, const char* key, std::string& out, std::string& error) {
    const std::string quoted = std::string("\"") + key + "\"";
    if (vl::jsonGetString(chapter, key, out)) {
        // The limit counts bytes, not characters: "第1章" takes 7 in UTF-8. A text that is too long
        // has already been written to `out`, so callers must drop it on false.
        if (out.size() <= ExpTable::kMaxTextBytes) return true;
        error = quoted + " is " + std::to_string(out.size()) + " bytes long, more than " +
                std::to_string(ExpTable::kMaxTextBytes);
        return false;
    }
    error = chapter.is<picojson::object>() && chapter.contains(key) ? quoted + " must be a string"
                                                                    : "missing " + quoted;
    return false;
}

bool readChapter(const picojson::value& chapter, bool withHearts, ExpTable& table, std::string& error) {
    // Fields are read into locals and appended only once all have passed, so a refused row never
    // leaves the lists with different lengths.
    int exp = 0, separate = 0, heart = 0;
    std::string text, title;
    if (!chapter.is<picojson::object>()) {
        error = "not an object";
        return false;
    }
    if (!readCount(chapter, "exp", 1, exp, error) ||
        !readCount(chapter, "separate", 1, separate, error, ExpTable::kMaxStoriesPerChapter) ||
        !readText(chapter, "chapter_text", text, error) || !readText(chapter, "title", title, error))
        return false;
    // Without hearts the key is not looked at, so a document may lack it.
    if (withHearts && !readCount(chapter, "heart", 1, heart, error)) return false;
    table.chapterExps.push_back(exp);
    table.storyCounts.push_back(separate);
    table.chapterTexts.push_back(text);
    table.titles.push_back(title);
    if (withHearts) table.hearts.push_back(heart);
    return true;
}

bool fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}

}  // namespace

int ExpTable::version1Hearts(int chapter) {
    // A chapter outside the array takes the nearest end: 12 is held to index 9 and gives 375, a
    // negative one gives 170.
    const int last = static_cast<int>(kVersion1Hearts.size()) - 1;
    return kVersion1Hearts[static_cast<size_t>(std::clamp(chapter, 0, last))];
}

ExpTable ExpTable::builtIn(bool withHearts, int chapters) {
    ExpTable table;
    for (int i = 0; i < chapters; ++i) {
        char text[32];
        std::snprintf(text, sizeof text, "第%d章", i + 1);
        // Exp and story count grow together, so every story costs 200: the row for i = 2 has 600
        // exp and 3 stories.
        table.chapterExps.push_back(200 * (i + 1));
        table.storyCounts.push_back(i + 1);
        table.chapterTexts.push_back(text);
        table.titles.push_back("");
        if (withHearts) table.hearts.push_back(version1Hearts(i));
    }
    return table;
}

bool ExpTable::parse(const std::string& document, bool withHearts, ExpTable& out, std::string* error,
                     int chapters) {
    picojson::value root;
    std::string why;
    if (!vl::parseJson(document, root, &why)) return fail(error, "invalid JSON (" + why + ")");
    if (!root.is<picojson::object>()) return fail(error, "not a JSON object");
    const auto& object = root.get<picojson::object>();
    auto found = object.find("table");
    if (found == object.end() || !found->second.is<picojson::array>())
        return fail(error, "no \"table\" array");
    const auto& rows = found->second.get<picojson::array>();
    // With 10 chapters wanted, 12 rows are fine and the last two are ignored, while 8 rows are
    // refused. For 0 the row count itself is wanted, so an empty array needs its own test below.
    const size_t wanted = chapters > 0 ? static_cast<size_t>(chapters) : rows.size();
    if (rows.empty() || rows.size() < wanted)
        return fail(error, "the table has " + std::to_string(rows.size()) + " chapters, the game has " +
                               std::to_string(wanted));

    ExpTable table;
    // kMaxCount also bounds a document read with `chapters` 0, whose length is otherwise its own.
    for (size_t i = 0; i < wanted && i < static_cast<size_t>(Chapters::kMaxCount); ++i)
        if (!readChapter(rows[i], withHearts, table, why))
            return fail(error,
                        "chapter " + std::to_string(i) + " (第" + std::to_string(i + 1) + "章): " + why);
    // Reached only when every wanted row has passed, which is what leaves `out` untouched on
    // failure.
    out = std::move(table);
    return true;
}
