#pragma once
// Checks an exp table document with the game's own reader, under the rule version it is served
// for, and against the chapter scripts: a row for every script and a script for every row, a
// title for every chapter that speaks of what its script tells.
#include <map>
#include <string>
#include <vector>

#include "app/velinora-lint/ScriptLint.h"

namespace lint {

struct TableCheck {
    Problems problems;
    // The table's stories per chapter, when the game would take the table; empty when it refuses it.
    std::vector<int> storyCounts;
};

// `scripts`: the chapter scripts found, chapter -> text; empty: rows are not matched with scripts.
// `chapters`: the chapters the game has (its scripts from chapter0.txt on).
TableCheck lintExpTable(const std::string& path, const std::string& document, bool version2,
                        const std::map<int, std::string>& scripts, int chapters);

// Chapters count from 0 in files and headers, from 1 on screen: messages give both.
std::string chapterName(int chapter);

}  // namespace lint
