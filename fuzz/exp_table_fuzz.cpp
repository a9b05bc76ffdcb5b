// Feeds arbitrary documents to the exp table reader and then runs the rules on what it built. The
// first byte chooses the rule version; the rest is the document. Whatever the input, the table
// must be whole (ten chapters in every list, hearts exactly under the version-2 rules) and the rules must not
// fail.
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "engine/services/KeyValueStore.h"
#include "game/rules/ExpManager.h"
#include "game/rules/HPManager.h"
#include "game/shell/UserData.h"

namespace {

std::string storeDir;

void removeStore() {
    std::filesystem::remove_all(storeDir);
}

bool openScratchStore() {
    char pattern[] = "/tmp/velinora_exp_fuzz_XXXXXX";
    if (!mkdtemp(pattern)) return false;
    storeDir = pattern;
    std::atexit(removeStore);
    return vl::KeyValueStore::getInstance().open(storeDir + "/velinora.db");
}

void require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "exp table invariant broken: %s\n", what);
    std::abort();
}

void checkWhole(const ExpManager& exp, bool version2) {
    for (int i = 0; i < Chapters::count(); ++i) {
        require(exp.getChapterExp(i) >= 1, "chapter exp below 1");
        require(exp.getStoryCount(i) >= 1, "story count below 1");
        exp.getTitle(i);
        exp.getChapterText(i);
    }
    size_t hearts = exp.getHeartList().size();
    require(hearts == (version2 ? 10u : 0u), "heart list half-filled, missing or read under version 1");
    try {
        exp.getChapterExp(Chapters::count());
        require(false, "more than ten chapters kept");
    } catch (const std::out_of_range&) {
    }
}

void runRules(ExpManager& exp) {
    UserData* ud = UserData::getInstance();
    for (int chapter = 0; chapter < Chapters::count(); ++chapter) {
        exp.setCurrentChapter(chapter);
        int chapterExp = exp.getChapterExp(chapter);
        for (double at : {0.0, chapterExp / 2.0, chapterExp - 1.0}) {
            exp.setCurrentExp(at);
            int next = exp.getNextOpenStoryExp();
            require(next >= 0 && next <= chapterExp, "story threshold outside the chapter");
            exp.getPersent();
            exp.getNextOpenStoryExpPersent();
        }
        HPManager::getInstance()->getPersent();
        int result = exp.addExp(2.0);
        require(result >= 0 && result <= 2, "addExp result out of range");
    }
    if (ud->getStoryEndFlag()) ud->setStoryEndFlag(false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = openScratchStore();
    if (!ready || size == 0) return 0;
    bool version2 = (data[0] & 1) != 0;
    std::string document(reinterpret_cast<const char*>(data) + 1, size - 1);

    UserData* ud = UserData::getInstance();
    if (ud->getAppVersion2() != version2) ud->setAppVersion2(version2);
    ExpManager* exp = ExpManager::getInstance();
    exp->reset();
    exp->createExpTable(document);
    checkWhole(*exp, version2);
    runRules(*exp);
    return 0;
}
