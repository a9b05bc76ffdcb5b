/*
 * Checks the player's saved data against the key-value store beneath it. One table pairs a store
 * key with its default, its getter and its setter behind a common value type, so two loops cover
 * the plain keys: one reads the defaults of a fresh store, the other writes a changed value and
 * reads it back through a second connection. Flags kept by chapter and story and the gift codes
 * have tests of their own, because their keys are built from numbers or their setter adds to what
 * is there. A new plain key needs only a new row.
 */
#include <string>
#include <variant>

#include "game/shell/UserData.h"
#include "tests/support/GameFixture.h"

namespace {

using Value = std::variant<bool, int, std::string>;

// The type held in fallback must be the one the getter returns and the setter takes: readRaw and
// otherThan choose by it, and std::get throws on a mismatch. The lambdas capture nothing, which is
// what lets them become plain function pointers.
struct Key {
    const char* name;
    Value fallback;
    Value (*get)();
    void (*set)(const Value&);
};

// Fetched at each call, so the table, which is built before any fixture runs, holds no instance.
UserData* ud() {
    return UserData::getInstance();
}

// The default has to be a real bool: false selects the bool alternative of Value, while 0 would
// select int and make the setter's std::get<bool> throw.
#define VL_BOOL_KEY(key, def, getter, setter)                       \
    Key {                                                           \
        key, Value(def), [] { return Value(ud()->getter()); },      \
            [](const Value& v) { ud()->setter(std::get<bool>(v)); } \
    }
// The same for int keys, where a default such as 0 or -1 selects the int alternative.
#define VL_INT_KEY(key, def, getter, setter)                       \
    Key {                                                          \
        key, Value(def), [] { return Value(ud()->getter()); },     \
            [](const Value& v) { ud()->setter(std::get<int>(v)); } \
    }

// key, default on a fresh store, getter, setter
const Key kKeys[] = {
    VL_INT_KEY("current_chapter", 0, getCurrentChapter, setCurrentChapter),
    VL_INT_KEY("current_story_number", 1, getCurrentStory, setCurrentStory),
    VL_INT_KEY("app_leave_time", 0, getAppLeavetime, setAppLeaveTime),
    VL_INT_KEY("heart_refill_carry_ms", 0, getHeartRefillCarry, setHeartRefillCarry),
    VL_INT_KEY("last_play_time", 0, getLastPlayTime, setLastPlayTime),
    VL_INT_KEY("current_exp", 0, getCurrentExp, setCurrentExp),
    VL_INT_KEY("current_hp", -1, getCurrentHP, setCurrentHP),
    VL_INT_KEY("pre_share_time", -1, getPreShareTime, setPreShareTime),
    VL_BOOL_KEY("release_hp_2", false, getReleaseHP2, setReleaseHP2),
    VL_BOOL_KEY("release_hp_2_endless", false, getReleaseHP2Endless, setReleaseHP2Endless),
    VL_INT_KEY("release_hp_2_time", -1, getReleaseHP2Time, setReleaseHP2Time),
    VL_BOOL_KEY("release_tap_2", false, getReleaseTap2, setReleaseTap2),
    VL_BOOL_KEY("release_tap_2_endless", false, getReleaseTap2Endless, setReleaseTap2Endless),
    VL_INT_KEY("release_tap_2_time", -1, getReleaseTap2Time, setReleaseTap2Time),
    Key{"json_exp_table", Value(std::string()), [] { return Value(ud()->getJsonExpTable()); },
        [](const Value& v) { ud()->setJsonExpTable(std::get<std::string>(v)); }},
    VL_BOOL_KEY("prologue_readed_flag", false, getPrologueReadedFlag, setPrologueReadedFlag),
    VL_BOOL_KEY("sound_play_flag", true, getSoundPlayFlag, setSoundPlayFlag),
    VL_BOOL_KEY("tutorial1_end_flag", false, getTutorial1EndFlag, setTutorial1EndFlag),
    VL_BOOL_KEY("tutorial2_end_flag", false, getTutorial2EndFlag, setTutorial2EndFlag),
    VL_BOOL_KEY("tutorial3_end_flag", false, getTutorial3EndFlag, setTutorial3EndFlag),
    VL_BOOL_KEY("tutorial4_end_flag", false, getTutorial4EndFlag, setTutorial4EndFlag),
    VL_BOOL_KEY("tutorial5_end_flag", false, getTutorial5EndFlag, setTutorial5EndFlag),
    VL_BOOL_KEY("star5_review_end_flag", false, getStar5ReviewEndFlag, setStar5ReviewEndFlag),
    VL_INT_KEY("star5_review_pre_time", -1, getStar5ReviewPreTime, setStar5ReviewPreTime),
    VL_BOOL_KEY("story_end_flag", false, getStoryEndFlag, setStoryEndFlag),
    VL_BOOL_KEY("ending_end_flag", false, getEndingEndFlag, setEndingEndFlag),
    VL_BOOL_KEY("app_version_2", false, getAppVersion2, setAppVersion2),
};

// A value unlike the default and within its range, to prove the setter reached the store under the
// right key.
Value otherThan(const Value& v) {
    if (auto b = std::get_if<bool>(&v)) return Value(!*b);
    // Two and not one, so that a default of -1 becomes 1 and skips 0, while 0 becomes 2 and 1
    // becomes 3.
    if (auto i = std::get_if<int>(&v)) return Value(*i + 2);
    // Made a std::string first, since with some standard libraries a bare literal would turn into
    // the bool alternative.
    return Value(std::string("{\"table\":[]}"));
}

// Reads straight from the given store, past UserData, with the type taken from the row's default.
Value readRaw(vl::KeyValueStore& store, const Key& key) {
    if (std::holds_alternative<bool>(key.fallback))
        return Value(store.getBool(key.name, !std::get<bool>(key.fallback)));
    // A missing key reads as -999, which no row expects after its setter ran, so a setter that
    // wrote elsewhere fails the comparison.
    if (std::holds_alternative<int>(key.fallback)) return Value(store.getInt(key.name, -999));
    return Value(store.getString(key.name, "<absent>"));
}

class UserDataTest : public vltest::GameFixture {};

TEST_F(UserDataTest, FreshStoreReadsEveryDefault) {
    // Variants are equal only when both the type and the value match, so a getter returning the
    // wrong type fails too.
    for (const Key& key : kKeys) EXPECT_EQ(key.get(), key.fallback) << key.name;
    EXPECT_FALSE(ud()->getReleaseChapter(0));
    EXPECT_FALSE(ud()->getReleaseChapterStory(9, 11));
    EXPECT_EQ(ud()->getGiftCodeInputCode(), "");
}

TEST_F(UserDataTest, EverySetterWritesItsKeyDurably) {
    for (const Key& key : kKeys) {
        key.set(otherThan(key.fallback));
        // A second connection to the file sees the value at once: the setter flushed.
        vl::KeyValueStore other;
        ASSERT_TRUE(other.open(vl::KeyValueStore::getInstance().getPath()));
        EXPECT_EQ(readRaw(other, key), otherThan(key.fallback)) << key.name;
        // The getter is checked as well as the file, which shows that it reads the key its setter
        // wrote.
        EXPECT_EQ(key.get(), otherThan(key.fallback)) << key.name;
    }
}

TEST_F(UserDataTest, ReleaseFlagsUseFormattedKeys) {
    ud()->setReleaseChapter(3, true);
    ud()->setReleaseChapterStory(0, 2, true);
    ud()->setReleaseChapterStory(9, 11, true);
    auto& store = vl::KeyValueStore::getInstance();
    // The full names are spelled out because they are what the file holds: under a changed name,
    // flags saved earlier would read as not set.
    EXPECT_TRUE(store.getBool("formatter_release_chapter_3"));
    EXPECT_TRUE(store.getBool("formatter_release_chapter_story_0_2"));
    EXPECT_TRUE(store.getBool("formatter_release_chapter_story_9_11"));
    // The neighbours stay unset, so setting chapter 3 or story 2 releases that one alone and not
    // those before it.
    EXPECT_FALSE(ud()->getReleaseChapter(2));
    EXPECT_FALSE(ud()->getReleaseChapterStory(0, 1));
    EXPECT_TRUE(ud()->getReleaseChapterStory(9, 11));
}

// The setter adds a space and the code to the stored text and replaces nothing, so the value goes
// from "" to " A" to " A B". That is why it has no row in the table, whose loop expects to read
// back just what it set.
TEST_F(UserDataTest, GiftCodesAppendWithLeadingSpaces) {
    ud()->setGiftCodeInputCode("A");
    EXPECT_EQ(ud()->getGiftCodeInputCode(), " A");
    ud()->setGiftCodeInputCode("B");
    EXPECT_EQ(ud()->getGiftCodeInputCode(), " A B");
    EXPECT_EQ(vl::KeyValueStore::getInstance().getString("gift_input_code"), " A B");
}

TEST_F(UserDataTest, ExpTableDocumentIsKeptVerbatim) {
    // Leading spaces, a line break and bytes outside ASCII after the closing brace would not
    // survive parsing and writing out again, so equality shows that the text is stored as it came.
    const std::string document = "  {\"table\": [1, 2]}\n\xe7\xac\xac";
    ud()->setJsonExpTable(document);
    EXPECT_EQ(ud()->getJsonExpTable(), document);
}

}  // namespace
