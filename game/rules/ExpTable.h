#pragma once
// The exp table document: per chapter the exp that completes it, its number of stories, its text,
// its title and (version-2 rules) its heart-gauge size. Reading is all or nothing: a document the
// rules cannot run on is refused whole, so a table is never half-filled.
#include <string>
#include <vector>

struct ExpTable {
    static constexpr int kChapterCount = 10;

    std::vector<int> hearts;  // empty unless read with hearts
    std::vector<int> chapterExps;
    std::vector<int> storyCounts;
    std::vector<std::string> chapterTexts;
    std::vector<std::string> titles;

    // Exp 200 × (i + 1), i + 1 stories, text "第<i+1>章", empty title, no hearts.
    static ExpTable builtIn();
    // Reads the first ten chapters of `document`. False (and `out` untouched) when it is not JSON,
    // lacks the "table" array, has fewer than ten chapter objects, or a chapter lacks a key, holds
    // a value of another type or out of range: exp and "heart" at least 1, "separate" at least 1.
    static bool parse(const std::string& document, bool withHearts, ExpTable& out);
};
