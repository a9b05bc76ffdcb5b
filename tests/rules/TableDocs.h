#pragma once
// Exp table documents for tests: ten chapters built from a few numbers, with the chapter objects
// editable as text before the document is assembled.
#include <cstdio>
#include <string>
#include <vector>

namespace vltest {

struct ChapterRow {
    int exp;
    int separate;
    int heart;
};

inline std::string chapterObject(const ChapterRow& row, int index, bool withHeart) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "{\"exp\": %d, \"separate\": %d, \"chapter_text\": \"第%d章\", \"title\": \"title%d\"",
                  row.exp, row.separate, index + 1, index);
    std::string object = text;
    if (withHeart) object += ", \"heart\": " + std::to_string(row.heart);
    return object + "}";
}

inline std::string documentOf(const std::vector<std::string>& chapters) {
    std::string doc = "{\"table\": [";
    for (size_t i = 0; i < chapters.size(); ++i) doc += (i ? ", " : "") + chapters[i];
    return doc + "]}";
}

// Chapter i gets rows[i], or the last row for the chapters after the given ones.
inline std::string tableDocument(const std::vector<ChapterRow>& rows, bool withHearts = false) {
    std::vector<std::string> chapters;
    for (int i = 0; i < 10; ++i)
        chapters.push_back(chapterObject(rows[std::min<size_t>(i, rows.size() - 1)], i, withHearts));
    return documentOf(chapters);
}

}  // namespace vltest
