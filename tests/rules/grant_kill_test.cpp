// A grant that writes many keys, killed at random moments: "release everything" in a child process
// that locks the story again and releases it again until it is SIGKILLed. Whatever the moment, the
// store holds the story either wholly locked or wholly released, never part of the release flags.
// The suite kills 40 times; VELINORA_GRANT_KILLS=300 for the long run.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/services/KeyValueStore.h"
#include "game/rules/Chapters.h"
#include "game/rules/ExpManager.h"
#include "game/rules/ExpTable.h"
#include "game/shell/GameState.h"
#include "game/shell/UserData.h"

namespace {

int killCount() {
    const char* text = std::getenv("VELINORA_GRANT_KILLS");
    const int wanted = text ? std::atoi(text) : 0;
    return wanted > 0 ? wanted : 40;
}

// Every flag the grant sets under the built-in table: each chapter and its stories from 0, and the
// "everything" story.
std::vector<std::string> releaseKeys() {
    std::vector<std::string> keys;
    const ExpTable table = ExpTable::builtIn(false);
    for (int chapter = 0; chapter < Chapters::count(); ++chapter) {
        keys.push_back(UserData::releaseChapterKey(chapter));
        for (int story = 0; story <= table.storyCounts.at(size_t(chapter)); ++story)
            keys.push_back(UserData::releaseChapterStoryKey(chapter, story));
    }
    keys.push_back(UserData::releaseChapterStoryKey(Chapters::last(), Chapters::kAllReleasedStory));
    return keys;
}

// A player at the start again, written as one step of its own.
void lockEverything(const std::vector<std::string>& keys) {
    UserData::Transaction whole;
    vl::KeyValueStore& store = vl::KeyValueStore::getInstance();
    for (const std::string& key : keys) store.setBool(key, false);
    UserData* user = UserData::getInstance();
    user->setEndingEndFlag(false);
    user->setStoryEndFlag(false);
    user->setCurrentChapter(0);
    user->setCurrentStory(1);
    user->setCurrentExp(0);
}

[[noreturn]] void grantUntilKilled(const std::string& path, int reportFd) {
    vl::KeyValueStore::getInstance().open(path);
    resetGameState();
    ExpManager::getInstance()->createExpTable("");
    const std::vector<std::string> keys = releaseKeys();
    for (int32_t grants = 1;; ++grants) {
        lockEverything(keys);
        ExpManager::getInstance()->allStoryRelease();
        if (write(reportFd, &grants, sizeof grants) != sizeof grants) break;
    }
    _exit(0);
}

struct Stored {
    int released = 0;  // release flags set
    bool ending = false, storyEnd = false;
    int chapter = -1, story = -1;
};

Stored readBack(const std::string& path, const std::vector<std::string>& keys) {
    vl::KeyValueStore store;
    Stored out;
    if (!store.open(path)) return out;
    for (const std::string& key : keys) out.released += store.getBool(key, false);
    out.ending = store.getBool("ending_end_flag", false);
    out.storyEnd = store.getBool("story_end_flag", false);
    out.chapter = store.getInt("current_chapter", 0);
    out.story = store.getInt("current_story_number", 1);
    return out;
}

TEST(GrantKill, ReleasingEverythingKilledAtAnyMomentLeavesAllOfItOrNone) {
    char pattern[] = "/tmp/velinora_grant_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern, path = dir + "/velinora.db";
    // The child inherits the game's store closed, with no checkpoint thread it could not join.
    vl::KeyValueStore::getInstance().open(path);
    vl::KeyValueStore::getInstance().close();
    const std::vector<std::string> keys = releaseKeys();
    const int total = int(keys.size());
    std::mt19937 random(2027);
    int kills = 0, partial = 0, released = 0, locked = 0;
    for (int round = 0; round < killCount(); ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            grantUntilKilled(path, fds[1]);
        }
        close(fds[1]);
        // After a grant or two, then anywhere in the cycle: the pause only moves the moment.
        int32_t grants = 0, report = 0;
        const int32_t wanted = 1 + int32_t(random() % 2);
        while (grants < wanted && read(fds[0], &report, sizeof report) == sizeof report) grants = report;
        ASSERT_GT(grants, 0) << "the child never granted";
        usleep(useconds_t(random() % 3000));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        close(fds[0]);
        if (WIFSIGNALED(status)) ++kills;

        const Stored s = readBack(path, keys);
        const bool allReleased = s.released == total && s.ending && s.storyEnd &&
                                 s.chapter == Chapters::last() && s.story == Chapters::kAllReleasedStory;
        const bool allLocked = s.released == 0 && !s.ending && !s.storyEnd && s.chapter == 0 && s.story == 1;
        released += allReleased;
        locked += allLocked;
        if (!allReleased && !allLocked) {
            ++partial;
            ADD_FAILURE() << "round " << round << ": " << s.released << " of " << total
                          << " release flags, ending " << s.ending << ", chapter " << s.chapter << " story "
                          << s.story;
        }
    }
    RecordProperty("kills", kills);
    RecordProperty("partial_grants", partial);
    std::printf("%d kills: %d partial grants, %d wholly released, %d wholly locked\n", kills, partial,
                released, locked);
    EXPECT_EQ(partial, 0);
    std::filesystem::remove_all(dir);
}

}  // namespace
