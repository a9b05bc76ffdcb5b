/*
 * Turns earned exp into released stories and chapters with the help of a per-chapter table. The
 * table comes from a download, the cached document or the built-in rows, and ends up in lists
 * indexed by chapter; the chapter and exp held here go with the progress kept in UserData.
 * Chapters::setCount() has to come before a table is loaded, because the count decides how many
 * rows are read. A table has to be in place before exp is added, because the lookups use at(),
 * which throws for a chapter without a row.
 */
#include "game/rules/ExpManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/services/HttpClient.h"
#include "game/shell/UserData.h"

namespace {
UserData* store() {
    return UserData::getInstance();
}
const char* const kLogTag = "exp";
}  // namespace

ExpManager* ExpManager::getInstance() {
    static ExpManager instance;
    return &instance;
}

ExpManager::ExpManager() {
    reset();
}

void ExpManager::reset() {
    // With empty lists no chapter index is in range, so install() skips its clamp and the exp read
    // below stays as stored until a real table arrives.
    install(ExpTable());
    mode = 0;
    currentChapter = store()->getCurrentChapter();
    currentExp = static_cast<double>(store()->getCurrentExp());
}

void ExpManager::loadExpTable(const std::string& url, LoadCallback callback) {
    // The callback is captured by copy because the answer comes after this call has returned.
    vl::HttpClient::getInstance().get(
        url, [this, callback](const vl::HttpResponse& response) { onExpTableResponse(response, callback); });
}

void ExpManager::onExpTableResponse(const vl::HttpResponse& response, const LoadCallback& callback) {
    bool loaded = false;
    if (response.ok()) {
        // Only a document that builds a table is cached: one we cannot use must not cost the
        // player the good one kept for starts without a network.
        std::string body = response.bodyString();
        loaded = installDocument(body);
        if (loaded) {
            store()->setJsonExpTable(body);
        } else {
            createExpTable(store()->getJsonExpTable());
        }
    } else {
        createExpTable(store()->getJsonExpTable());
    }
    // Some table is installed by now in either case, so a callback that gets nullptr can still
    // read the fallback through getInstance().
    if (callback) callback(loaded ? this : nullptr);
}

bool ExpManager::createExpTable(const std::string& document) {
    if (installDocument(document)) return true;
    install(ExpTable::builtIn(store()->getAppVersion2()));
    return false;
}

bool ExpManager::installDocument(const std::string& document) {
    if (document.empty()) {
        install(ExpTable::builtIn(store()->getAppVersion2()));
        return true;
    }
    // Parsing fills a local table, so a refused document never reaches the lists. The number of
    // rows asked for is Chapters::count() at the time of this call.
    ExpTable table;
    std::string error;
    if (!ExpTable::parse(document, store()->getAppVersion2(), table, &error)) {
        vl::log(vl::LogLevel::Warning, kLogTag, "exp table refused: " + error);
        return false;
    }
    install(std::move(table));
    return true;
}

void ExpManager::install(ExpTable table) {
    heartList = std::move(table.hearts);
    chapterExpList = std::move(table.chapterExps);
    storyCountList = std::move(table.storyCounts);
    chapterTextList = std::move(table.chapterTexts);
    titleList = std::move(table.titles);
    // The vectors of `table` have been moved from, so the limits are taken from the members.
    UserData::setTableLimits(storyCountList, chapterExpList, heartList);
    // The exp was read from the store before any table was known: hold it to the chapter's now.
    if (currentChapter >= 0 && currentChapter < static_cast<int>(chapterExpList.size()))
        currentExp = std::clamp(currentExp, 0.0, static_cast<double>(chapterExpList[currentChapter]));
}

bool ExpManager::isStoryEnd() const {
    return store()->getStoryEndFlag();
}

int ExpManager::getNextOpenChapterExp() const {
    return chapterExpList.at(currentChapter);
}

int ExpManager::getNextOpenStoryExp() const {
    int chapterExp = getNextOpenChapterExp();
    int count = storyCountList.at(currentChapter);
    if (count == 1) return chapterExp;
    // The chapter's exp is split into equal steps, and the first threshold above the current exp
    // is the answer. With 600 exp and 3 stories the step is 200: exp 190 gives 200, and exp 200
    // gives 400, since a threshold already reached no longer counts.
    int step = chapterExp / count;
    for (int i = 1; i <= count; ++i) {
        int threshold = step * i;
        if (currentExp < threshold) return threshold;
    }
    return 0;
}

int ExpManager::addExp(double amount) {
    if (isStoryEnd()) return kNothingReleased;
    UserData::Transaction whole;
    int chapter = currentChapter;
    int chapterExp = getNextOpenChapterExp();
    double newExp = currentExp + amount;
    int result = kNothingReleased;
    if (newExp >= chapterExp) {
        if (chapter == Chapters::last()) {
            store()->setStoryEndFlag(true);
            store()->setCurrentStory(store()->getCurrentStory() + 1);
            // No chapter follows to take the surplus, so the exp stops at the chapter's total.
            currentExp = chapterExp;
            result = kStoryReleased;
        } else {
            currentChapter = chapter + 1;
            store()->setCurrentChapter(currentChapter);
            store()->setCurrentStory(1);
            // The surplus carries over: 190 + 30 in a chapter of 200 starts the next one at 20.
            currentExp = newExp - chapterExp;
            result = kChapterOpened;
        }
    } else {
        // currentExp must still hold the old value here, because getNextOpenStoryExp() reads it.
        // Going from 190 to 210 with steps of 200 passes the threshold 200; had currentExp been
        // set first, the threshold would be 400 and no story would be released.
        if (newExp >= getNextOpenStoryExp()) {
            store()->setCurrentStory(store()->getCurrentStory() + 1);
            result = kStoryReleased;
        }
        currentExp = newExp;
    }
    // The store takes whole points; the fraction lives on only in currentExp, until reset() reads
    // the store again.
    store()->setCurrentExp(static_cast<int>(currentExp));
    return result;
}

float ExpManager::getPersent() const {
    if (isStoryEnd()) return 100.0f;
    return static_cast<float>(currentExp / getNextOpenChapterExp() * 100.0);
}

float ExpManager::getNextOpenStoryExpPersent() const {
    if (isStoryEnd()) return 100.0f;
    // Both values are ints, so they are cast before dividing: 200 of 600 gives about 33.3, where
    // an int division would give 0.
    return static_cast<float>(getNextOpenStoryExp()) / static_cast<float>(getNextOpenChapterExp()) * 100.0f;
}

std::string ExpManager::getChapterTextAndTitle(int chapter) const {
    return getChapterText(chapter) + " " + getTitle(chapter);
}

void ExpManager::recoveryRelease() {
    UserData::Transaction whole;
    int current = store()->getCurrentChapter();
    // Rebuilds the release flags from the stored position. Chapters before the current one get all
    // their stories, the current one only those up to the current story: at chapter 1, story 1,
    // that is every story of chapter 0 and story 1 of chapter 1.
    for (int i = 0; i <= current; ++i) {
        store()->setReleaseChapter(i, true);
        int last = i == current ? store()->getCurrentStory() : storyCountList.at(i);
        for (int story = 1; story <= last; ++story) store()->setReleaseChapterStory(i, story, true);
    }
}

// Marks the chapter and its stories released, story 0 included.
void ExpManager::releaseWholeChapter(int chapter) {
    int count = storyCountList.at(chapter);
    store()->setReleaseChapter(chapter, true);
    for (int story = 0; story <= count; ++story) store()->setReleaseChapterStory(chapter, story, true);
}

void ExpManager::oneStoryRelease() {
    oneStoryRelease(currentChapter);
}

void ExpManager::oneStoryRelease(int chapter) {
    UserData::Transaction whole;
    if (chapter == Chapters::last()) {
        // The last chapter has no successor to open, so finishing it releases the whole story.
        allStoryRelease();
        return;
    }
    releaseWholeChapter(chapter);
    currentChapter = chapter + 1;
    // Unlike in addExp(), nothing carries over: the next chapter starts at 0 exp and story 1.
    currentExp = 0;
    store()->setCurrentChapter(currentChapter);
    store()->setReleaseChapter(currentChapter, true);
    store()->setReleaseChapterStory(currentChapter, 1, true);
    store()->setCurrentStory(1);
    store()->setCurrentExp(0);
}

void ExpManager::allStoryRelease() {
    UserData::Transaction whole;
    currentChapter = Chapters::last();
    store()->setEndingEndFlag(true);
    store()->setStoryEndFlag(true);
    store()->setCurrentChapter(Chapters::last());
    store()->setCurrentStory(Chapters::kAllReleasedStory);
    currentExp = chapterExpList.at(Chapters::last());
    store()->setCurrentExp(static_cast<int>(currentExp));
    for (int i = 0; i < Chapters::count(); ++i) releaseWholeChapter(i);
    // releaseWholeChapter() stops at the chapter's own story count, 10 for the last of ten
    // built-in chapters, so this story's flag is written separately.
    store()->setReleaseChapterStory(Chapters::last(), Chapters::kAllReleasedStory, true);
}
