#pragma once
// The exp table from the server and the rules that turn exp into released stories and chapters.
// Progress lives in the player-state store; the exp and the chapter are also kept here and
// written through on every change.
#include <functional>
#include <string>
#include <vector>

#include "game/rules/ExpTable.h"

namespace vl {
struct HttpResponse;
}

class ExpManager {
  public:
    // Gets the manager when the table was loaded from the download, nullptr when the load failed
    // and a fallback (the cached document, else the built-in table) is in use.
    using LoadCallback = std::function<void(const ExpManager*)>;

    // What addExp released.
    static constexpr int kNothingReleased = 0;
    static constexpr int kStoryReleased = 1;
    static constexpr int kChapterOpened = 2;

    static ExpManager* getInstance();
    virtual ~ExpManager() = default;

    virtual double getCurrentExp() const { return currentExp; }
    virtual void setCurrentExp(double exp) { currentExp = exp; }
    virtual int getCurrentChapter() const { return currentChapter; }
    virtual void setCurrentChapter(int chapter) { currentChapter = chapter; }
    virtual int getMode() const { return mode; }
    virtual void setMode(int value) { mode = value; }

    // Sends one GET for `url`; the table is built when the answer arrives in a later frame.
    void loadExpTable(const std::string& url, LoadCallback callback);
    // Builds the table from `document` (the built-in table for ""). A document the rules cannot run
    // on gives the built-in table and false. Under the version-2 rules the heart list is always
    // filled afterwards.
    bool createExpTable(const std::string& document);
    bool isTableBuilt() const { return !chapterExpList.empty(); }

    int addExp(double amount);
    bool isStoryEnd() const;
    int getNextOpenChapterExp() const;
    int getNextOpenStoryExp() const;
    float getPersent() const;
    float getNextOpenStoryExpPersent() const;

    void recoveryRelease();
    void oneStoryRelease();
    void oneStoryRelease(int chapter);
    void allStoryRelease();

    const std::string& getTitle(int chapter) const { return titleList.at(chapter); }
    const std::string& getChapterText(int chapter) const { return chapterTextList.at(chapter); }
    std::string getChapterTextAndTitle(int chapter) const;
    int getChapterExp(int chapter) const { return chapterExpList.at(chapter); }
    int getStoryCount(int chapter) const { return storyCountList.at(chapter); }
    int getChapterCount() const { return static_cast<int>(chapterExpList.size()); }
    // Per-chapter gauge sizes; empty unless the table was read under the version-2 rules.
    const std::vector<int>& getHeartList() const { return heartList; }

    // Back to the state of a fresh process: no table, exp and chapter read from the store again
    // (tests and tools).
    void reset();

  private:
    ExpManager();
    void onExpTableResponse(const vl::HttpResponse& response, const LoadCallback& callback);
    // Installs the table of `document` when it is usable; leaves the lists alone otherwise.
    bool installDocument(const std::string& document);
    void install(ExpTable table);
    void releaseWholeChapter(int chapter);

    double currentExp = 0;
    int currentChapter = 0;
    int mode = 0;
    std::vector<int> heartList;
    std::vector<int> chapterExpList;
    std::vector<int> storyCountList;
    std::vector<std::string> chapterTextList;
    std::vector<std::string> titleList;
};
