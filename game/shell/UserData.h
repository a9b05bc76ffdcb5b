#pragma once
// The player's progress and settings between runs: a stateless facade over the engine's key-value
// store. Every getter reads one fixed key with its fixed default; every setter writes the key and
// flushes before it returns, so nothing is lost when the process is killed right after. A step of
// the rules that writes several keys holds a UserData::Transaction, so that they commit together.
//
// What the store gives back is outside input: every number is read within its valid range (a
// chapter 0..9, a story number within its chapter, HP 0 up to the largest gauge, times from the
// epoch to well before the 32-bit end), with the "never stored" -1 kept where a key has one. A
// value outside is read as the nearest valid one, and the repair is logged once per key.
#include <string>
#include <vector>

#include "engine/services/KeyValueStore.h"

class UserData {
  public:
    static UserData* getInstance();
    virtual ~UserData() = default;

    // Every key written while the outermost one lives commits in one store transaction when it
    // ends: a kill keeps all of them or none (a release with only part of its flags would lock
    // stories the bonus paid for).
    class Transaction {
      public:
        Transaction();

      private:
        vl::KeyValueStore::Transaction whole_;
    };

    int getCurrentChapter();
    void setCurrentChapter(int chapter);
    // Stories released so far in the current chapter (story 1 comes with its chapter).
    int getCurrentStory();
    void setCurrentStory(int story);

    bool getReleaseChapter(int chapter);
    void setReleaseChapter(int chapter, bool value);
    bool getReleaseChapterStory(int chapter, int story);
    void setReleaseChapterStory(int chapter, int story, bool value);

    // The instant up to which the heart gauge has been credited for time (HPManager moves it on).
    int getAppLeavetime();
    void setAppLeaveTime(int seconds);
    // Milliseconds the heart point in progress still needed when "app_leave_time" was stored, so a
    // new run goes on with that point instead of crediting it at once (0 up to 11999).
    int getHeartRefillCarry();
    void setHeartRefillCarry(int milliseconds);
    // When the player last left a run that reached the main screen; 0 before one was stored.
    int getLastPlayTime();
    void setLastPlayTime(int seconds);
    int getCurrentExp();
    void setCurrentExp(int exp);
    // -1 means the gauge was never stored.
    int getCurrentHP();
    void setCurrentHP(int hp);
    int getPreShareTime();
    void setPreShareTime(int seconds);

    bool getReleaseHP2();
    void setReleaseHP2(bool value);
    bool getReleaseHP2Endless();
    void setReleaseHP2Endless(bool value);
    int getReleaseHP2Time();
    void setReleaseHP2Time(int seconds);
    bool getReleaseTap2();
    void setReleaseTap2(bool value);
    bool getReleaseTap2Endless();
    void setReleaseTap2Endless(bool value);
    int getReleaseTap2Time();
    void setReleaseTap2Time(int seconds);

    // The last exp table document received, verbatim.
    std::string getJsonExpTable();
    void setJsonExpTable(const std::string& document);

    bool getPrologueReadedFlag();
    void setPrologueReadedFlag(bool value);
    bool getSoundPlayFlag();
    void setSoundPlayFlag(bool value);

    // Redeemed gift codes, each preceded by one space (" A B" after A and B).
    std::string getGiftCodeInputCode();
    // Appends one code to the list.
    void setGiftCodeInputCode(const std::string& code);

    bool getTutorial1EndFlag();
    void setTutorial1EndFlag(bool value);
    bool getTutorial2EndFlag();
    void setTutorial2EndFlag(bool value);
    bool getTutorial3EndFlag();
    void setTutorial3EndFlag(bool value);
    bool getTutorial4EndFlag();
    void setTutorial4EndFlag(bool value);
    bool getTutorial5EndFlag();
    void setTutorial5EndFlag(bool value);

    bool getStar5ReviewEndFlag();
    void setStar5ReviewEndFlag(bool value);
    int getStar5ReviewPreTime();
    void setStar5ReviewPreTime(int seconds);

    bool getStoryEndFlag();
    void setStoryEndFlag(bool value);
    bool getEndingEndFlag();
    void setEndingEndFlag(bool value);
    bool getAppVersion2();
    void setAppVersion2(bool value);

    // The bounds of the exp table in use, within which the story number, the exp and the HP are
    // read. Without a table (empty lists) they are read within the widest bounds a table may have.
    static void setTableLimits(const std::vector<int>& storyCounts, const std::vector<int>& chapterExps,
                               const std::vector<int>& hearts);

    // Logs the next repair of every key again (tests).
    static void forgetRepairs();

    // The formatted release keys ("formatter_release_chapter_3", "formatter_release_chapter_story_0_2").
    static std::string releaseChapterKey(int chapter);
    static std::string releaseChapterStoryKey(int chapter, int story);

  private:
    UserData() = default;
    bool readBool(const std::string& key, bool fallback);
    struct Range {
        int min;
        int max;
        bool neverStored = false;   // -1 means "never stored" and is read as such
        bool belowIsNever = false;  // a time before the epoch reads as "never"
    };
    int readInt(const std::string& key, int fallback, Range range);
    std::string readString(const std::string& key);
    void writeBool(const std::string& key, bool value);
    void writeInt(const std::string& key, int value);
    void writeString(const std::string& key, const std::string& value);
};
