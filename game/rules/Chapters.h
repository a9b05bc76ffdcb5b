#pragma once
// How many chapters the game has: as many as chapter scripts ship with it ("story/chapter0.txt" on,
// with no gap), counted once at launch. Everything that walks the chapters reads this one number,
// so a chapter is added with its script, its pictures and its exp table rows, without a code change.
namespace vl {
class FileUtils;
}

namespace Chapters {

// Until the scripts are counted, and when none is found.
constexpr int kDefaultCount = 10;
// Bounds the loops over chapters, which write flags for each.
constexpr int kMaxCount = 100;
// The story number that marks everything released at once (the bonus that releases the whole
// story stores it whatever the table says).
constexpr int kAllReleasedStory = 11;

int count();
// The index of the last chapter, whose final release ends the story.
int last();
// Clamped to 1 .. kMaxCount.
void setCount(int chapters);
// The number of chapter scripts `files` finds, 0 when there is none.
int countShipped(const vl::FileUtils& files);
// Back to kDefaultCount (resetGameState).
void reset();

}  // namespace Chapters
