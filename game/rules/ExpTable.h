#pragma once
// The exp table document: per chapter the exp that completes it, its number of stories, its text,
// its title and (version-2 rules) its heart-gauge size. Reading is all or nothing: a document the
// rules cannot run on is refused whole, so a table is never half-filled.
#include <array>
#include <string>
#include <vector>

#include "game/rules/Chapters.h"

struct ExpTable {
    // Far above any real chapter (a chapter picture has nine covers); it bounds the loops over a
    // chapter's stories, which write one flag each.
    static constexpr int kMaxStoriesPerChapter = 100;
    // A chapter's text and title are one short line on screen; a longer one (a server's mistake, or
    // a hostile answer with megabytes in it) refuses the document, as any other bad value does.
    static constexpr size_t kMaxTextBytes = 256;
    // The gauge sizes of the version-1 rules, by chapter; a chapter after these has the last one.
    static constexpr std::array<int, 10> kVersion1Hearts = {170, 170, 200, 225, 225, 225, 280, 300, 350, 375};
    static int version1Hearts(int chapter);

    std::vector<int> hearts;  // empty unless read with hearts
    std::vector<int> chapterExps;
    std::vector<int> storyCounts;
    std::vector<std::string> chapterTexts;
    std::vector<std::string> titles;

    int chapterCount() const { return static_cast<int>(chapterExps.size()); }

    // `chapters` chapters of exp 200 × (i + 1), i + 1 stories, text "第<i+1>章", empty title. With
    // hearts (the version-2 rules) it carries the version-1 gauge sizes, so the gauge has a size when
    // the game falls back to it; without, no hearts.
    static ExpTable builtIn(bool withHearts, int chapters = Chapters::count());
    // Reads the first `chapters` chapters of `document` (0: every chapter object it holds). False
    // (and `out` untouched, the reason in `error` when given) when it is not JSON, lacks the "table"
    // array, has fewer chapter objects, or a chapter lacks a key, holds a value of another type or
    // out of range: exp and "heart" at least 1, "separate" 1 to kMaxStoriesPerChapter, a text or
    // title of at most kMaxTextBytes.
    static bool parse(const std::string& document, bool withHearts, ExpTable& out,
                      std::string* error = nullptr, int chapters = Chapters::count());
};
