/*
 * Passes each typed getter and setter through a small set of read and write helpers onto the
 * key-value store. Bools and strings come back as stored, while integers go through readInt, which
 * fits them to a range when they are read. Some ranges are fixed and others follow the exp table
 * handed to setTableLimits, so the same stored number can read differently after a table change.
 * Those limits and the set of keys already logged are the only state held here, and both last as
 * long as the process.
 */
#include "game/shell/UserData.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <set>

#include "engine/core/Log.h"
#include "engine/services/KeyValueStore.h"
#include "game/rules/ExpTable.h"

namespace {
vl::KeyValueStore& store() {
    return vl::KeyValueStore::getInstance();
}

// Times stay a year short of the 32-bit end, so adding days or a year to one never overflows.
constexpr int kLatestTime = INT_MAX - 366 * 86400;

// storyCounts and chapterExps are indexed by chapter; hearts is only searched for its largest
// entry.
struct TableLimits {
    std::vector<int> storyCounts, chapterExps, hearts;
};
TableLimits& limits() {
    static TableLimits table;
    return table;
}

// Keys whose repair has been logged in this process.
std::set<std::string>& repairedKeys() {
    static std::set<std::string> keys;
    return keys;
}

// A chapter the table does not cover, which is every chapter while the lists are empty, gets the
// widest bound, so progress is not cut down before a table is in.
int largestStory(int chapter) {
    const std::vector<int>& counts = limits().storyCounts;
    if (chapter < 0 || chapter >= static_cast<int>(counts.size())) return ExpTable::kMaxStoriesPerChapter + 1;
    // The final release of the last chapter counts one past its stories.
    return chapter == Chapters::last() ? std::max(counts[chapter] + 1, Chapters::kAllReleasedStory)
                                       : counts[chapter];
}

// Without an entry for the chapter the exp has no upper limit, so a stored value survives until
// its table is known.
int largestExp(int chapter) {
    const std::vector<int>& exps = limits().chapterExps;
    return chapter >= 0 && chapter < static_cast<int>(exps.size()) ? exps[chapter] : INT_MAX;
}

// Twice the largest gauge of any chapter: the doubled cap.
int largestHP() {
    // Starting from the version 1 hearts gives a usable bound even when no table has been set. The
    // sum is done in long long because doubling a large table entry could pass the int range:
    // 1500000000 doubled is capped at INT_MAX.
    long long largest = *std::max_element(ExpTable::kVersion1Hearts.begin(), ExpTable::kVersion1Hearts.end());
    for (int heart : limits().hearts) largest = std::max<long long>(largest, heart);
    return static_cast<int>(std::min<long long>(largest * 2, INT_MAX));
}
}  // namespace

void UserData::forgetRepairs() {
    repairedKeys().clear();
}

// Replaces all three lists together and leaves the store alone. An exp stored as 900 reads as 500
// under a table that allows 500, and as 900 again under one that allows 1000. Counts and exps must
// not be negative, since they become the upper end of a clamp that starts at 0.
void UserData::setTableLimits(const std::vector<int>& storyCounts, const std::vector<int>& chapterExps,
                              const std::vector<int>& hearts) {
    limits() = {storyCounts, chapterExps, hearts};
}

UserData* UserData::getInstance() {
    static UserData instance;
    return &instance;
}

bool UserData::readBool(const std::string& key, bool fallback) {
    return store().getBool(key, fallback);
}
// Repairs only the returned value; the store keeps what it had, so each later read repairs it
// again. With the range 0 to 11999, a stored 15000 reads as 11999.
int UserData::readInt(const std::string& key, int fallback, Range range) {
    int stored = store().getInt(key, fallback);
    // Has to come before the clamp, which would turn the "never stored" -1 into 0, a valid value.
    if (range.neverStored && stored == -1) return stored;
    int read = std::clamp(stored, range.min, range.max);
    // A time before the epoch is "before anything happened": that is "never" for a time that has it.
    if (range.belowIsNever && stored < range.min) read = -1;
    // insert reports true only for a key not yet in the set, which gives one log line per key. A
    // value in range stops at the first test and leaves the key free to be logged later.
    if (read != stored && repairedKeys().insert(key).second) {
        vl::logWarning("UserData", "stored " + key + " " + std::to_string(stored) +
                                       " is out of range; read as " + std::to_string(read));
    }
    return read;
}
std::string UserData::readString(const std::string& key) {
    return store().getString(key, "");
}

// The store's transaction lives exactly as long as this object, so hold it in a named local for
// the whole step; an unnamed temporary would end before the first write.
UserData::Transaction::Transaction() : whole_(store()) {}

void UserData::writeBool(const std::string& key, bool value) {
    store().setBool(key, value);
    store().flush();
}
// Takes the value unchecked: the range is applied when it is read back, not here.
void UserData::writeInt(const std::string& key, int value) {
    store().setInt(key, value);
    store().flush();
}
void UserData::writeString(const std::string& key, const std::string& value) {
    store().setString(key, value);
    store().flush();
}

// The prefix has 26 characters and an int needs at most 11, so any chapter fits the buffer.
// Changing the format would leave the flags already saved under keys that are not read any more.
std::string UserData::releaseChapterKey(int chapter) {
    char key[64];
    std::snprintf(key, sizeof key, "formatter_release_chapter_%d", chapter);
    return key;
}

// At most 56 bytes with both numbers at their longest and the closing null.
std::string UserData::releaseChapterStoryKey(int chapter, int story) {
    char key[80];
    std::snprintf(key, sizeof key, "formatter_release_chapter_story_%d_%d", chapter, story);
    return key;
}

bool UserData::getReleaseChapter(int chapter) {
    return readBool(releaseChapterKey(chapter), false);
}
void UserData::setReleaseChapter(int chapter, bool value) {
    writeBool(releaseChapterKey(chapter), value);
}
// A pair that was never written reads as false; whether such a chapter or story exists is not
// checked.
bool UserData::getReleaseChapterStory(int chapter, int story) {
    return readBool(releaseChapterStoryKey(chapter, story), false);
}
void UserData::setReleaseChapterStory(int chapter, int story, bool value) {
    writeBool(releaseChapterStoryKey(chapter, story), value);
}

std::string UserData::getGiftCodeInputCode() {
    return readString("gift_input_code");
}
// Reads the whole list, adds a space and the code, and writes it back. Duplicates are not
// filtered: A set twice gives " A A".
void UserData::setGiftCodeInputCode(const std::string& code) {
    writeString("gift_input_code", getGiftCodeInputCode() + " " + code);
}

int UserData::getCurrentChapter() {
    return readInt("current_chapter", 0, {0, Chapters::last()});
}
void UserData::setCurrentChapter(int chapter) {
    writeInt("current_chapter", chapter);
}

// The bound comes from the current chapter, so this getter depends on two keys. If story 12 is
// stored and the chapter moves to one with 8 stories, this reads 8 until the new story number is
// written.
int UserData::getCurrentStory() {
    return readInt("current_story_number", 1, {0, largestStory(getCurrentChapter())});
}
void UserData::setCurrentStory(int story) {
    writeInt("current_story_number", story);
}

int UserData::getAppLeavetime() {
    return readInt("app_leave_time", 0, {0, kLatestTime});
}
void UserData::setAppLeaveTime(int seconds) {
    writeInt("app_leave_time", seconds);
}

int UserData::getHeartRefillCarry() {
    return readInt("heart_refill_carry_ms", 0, {0, 11999});
}
void UserData::setHeartRefillCarry(int milliseconds) {
    writeInt("heart_refill_carry_ms", milliseconds);
}

// Here 0 stands for "not stored", not -1, and a negative stored time also reads as 0.
// PlayerAbsence relies on this when it falls back to the leave time.
int UserData::getLastPlayTime() {
    return readInt("last_play_time", 0, {0, kLatestTime});
}
void UserData::setLastPlayTime(int seconds) {
    writeInt("last_play_time", seconds);
}

int UserData::getCurrentExp() {
    return readInt("current_exp", 0, {0, largestExp(getCurrentChapter())});
}
void UserData::setCurrentExp(int exp) {
    writeInt("current_exp", exp);
}

// Only -1 passes as "never stored"; another negative such as -5 is read as an empty gauge, 0.
int UserData::getCurrentHP() {
    return readInt("current_hp", -1, {0, largestHP(), true});
}
void UserData::setCurrentHP(int hp) {
    writeInt("current_hp", hp);
}

// With both flags set, -1 comes back as it is and -5 also becomes -1. Clamping it to 0 would
// instead claim a real event at the epoch.
int UserData::getPreShareTime() {
    return readInt("pre_share_time", -1, {0, kLatestTime, true, true});
}
void UserData::setPreShareTime(int seconds) {
    writeInt("pre_share_time", seconds);
}

// The flag, its endless variant and its time are separate keys, and setting one leaves the others
// as they were. A step that changes several needs a Transaction to keep them consistent.
bool UserData::getReleaseHP2() {
    return readBool("release_hp_2", false);
}
void UserData::setReleaseHP2(bool value) {
    writeBool("release_hp_2", value);
}

bool UserData::getReleaseHP2Endless() {
    return readBool("release_hp_2_endless", false);
}
void UserData::setReleaseHP2Endless(bool value) {
    writeBool("release_hp_2_endless", value);
}

int UserData::getReleaseHP2Time() {
    return readInt("release_hp_2_time", -1, {0, kLatestTime, true, true});
}
void UserData::setReleaseHP2Time(int seconds) {
    writeInt("release_hp_2_time", seconds);
}

bool UserData::getReleaseTap2() {
    return readBool("release_tap_2", false);
}
void UserData::setReleaseTap2(bool value) {
    writeBool("release_tap_2", value);
}

bool UserData::getReleaseTap2Endless() {
    return readBool("release_tap_2_endless", false);
}
void UserData::setReleaseTap2Endless(bool value) {
    writeBool("release_tap_2_endless", value);
}

int UserData::getReleaseTap2Time() {
    return readInt("release_tap_2_time", -1, {0, kLatestTime, true, true});
}
void UserData::setReleaseTap2Time(int seconds) {
    writeInt("release_tap_2_time", seconds);
}

std::string UserData::getJsonExpTable() {
    return readString("json_exp_table");
}
// Stored without parsing, so whoever reads it back has to cope with a document that does not
// parse.
void UserData::setJsonExpTable(const std::string& document) {
    writeString("json_exp_table", document);
}

bool UserData::getPrologueReadedFlag() {
    return readBool("prologue_readed_flag", false);
}
void UserData::setPrologueReadedFlag(bool value) {
    writeBool("prologue_readed_flag", value);
}

// Defaults to true, unlike the other flags, so a new player hears sound until it is switched off.
bool UserData::getSoundPlayFlag() {
    return readBool("sound_play_flag", true);
}
void UserData::setSoundPlayFlag(bool value) {
    writeBool("sound_play_flag", value);
}

// The tutorial flags are independent keys; no order between them is enforced here.
bool UserData::getTutorial1EndFlag() {
    return readBool("tutorial1_end_flag", false);
}
void UserData::setTutorial1EndFlag(bool value) {
    writeBool("tutorial1_end_flag", value);
}

bool UserData::getTutorial2EndFlag() {
    return readBool("tutorial2_end_flag", false);
}
void UserData::setTutorial2EndFlag(bool value) {
    writeBool("tutorial2_end_flag", value);
}

bool UserData::getTutorial3EndFlag() {
    return readBool("tutorial3_end_flag", false);
}
void UserData::setTutorial3EndFlag(bool value) {
    writeBool("tutorial3_end_flag", value);
}

bool UserData::getTutorial4EndFlag() {
    return readBool("tutorial4_end_flag", false);
}
void UserData::setTutorial4EndFlag(bool value) {
    writeBool("tutorial4_end_flag", value);
}

bool UserData::getTutorial5EndFlag() {
    return readBool("tutorial5_end_flag", false);
}
void UserData::setTutorial5EndFlag(bool value) {
    writeBool("tutorial5_end_flag", value);
}

bool UserData::getStar5ReviewEndFlag() {
    return readBool("star5_review_end_flag", false);
}
void UserData::setStar5ReviewEndFlag(bool value) {
    writeBool("star5_review_end_flag", value);
}

int UserData::getStar5ReviewPreTime() {
    return readInt("star5_review_pre_time", -1, {0, kLatestTime, true, true});
}
void UserData::setStar5ReviewPreTime(int seconds) {
    writeInt("star5_review_pre_time", seconds);
}

bool UserData::getStoryEndFlag() {
    return readBool("story_end_flag", false);
}
void UserData::setStoryEndFlag(bool value) {
    writeBool("story_end_flag", value);
}

// Kept apart from "story_end_flag": setting either one does not touch the other.
bool UserData::getEndingEndFlag() {
    return readBool("ending_end_flag", false);
}
void UserData::setEndingEndFlag(bool value) {
    writeBool("ending_end_flag", value);
}

// False in a new store. The splash screen may set it to true, and does so before it picks the exp
// table to download, since that choice reads this flag.
bool UserData::getAppVersion2() {
    return readBool("app_version_2", false);
}
void UserData::setAppVersion2(bool value) {
    writeBool("app_version_2", value);
}
