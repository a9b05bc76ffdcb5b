/*
 * Keeps the chapter count in one function-local static, shared by the functions below, so last()
 * follows a setCount() at once; countShipped() only counts and leaves storing the result to its
 * caller.
 */
#include "game/rules/Chapters.h"

#include <algorithm>

#include "engine/services/FileUtils.h"
#include "game/story/ScriptParser.h"

namespace Chapters {
namespace {
int& stored() {
    static int chapters = kDefaultCount;
    return chapters;
}
}  // namespace

int count() {
    return stored();
}

int last() {
    return stored() - 1;
}

void setCount(int chapters) {
    stored() = std::clamp(chapters, 1, kMaxCount);
}

int countShipped(const vl::FileUtils& files) {
    // Stops at the first gap: scripts 0, 1 and 3 give 2.
    int found = 0;
    while (found < kMaxCount && files.isFileExist(chapterScriptName(found))) ++found;
    return found;
}

void reset() {
    stored() = kDefaultCount;
}

}  // namespace Chapters
