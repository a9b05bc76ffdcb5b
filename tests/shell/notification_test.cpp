/*
 * Checks which local notifications are scheduled at start and on going to the background, and with
 * what delay, order and text. The fixture installs a Java-side handler that records each request;
 * a test then sets the time zone or player progress, calls the scheduler and compares the
 * recordings. These last for a whole test, so the loops clear what they compare before each case.
 */
#include <stdlib.h>
#include <time.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/java/DesktopJavaBridge.h"
#include "game/rules/ExpManager.h"
#include "game/rules/HPManager.h"
#include "game/shell/LocalNotifications.h"
#include "game/shell/UserData.h"
#include "tests/support/GameFixture.h"

namespace {

UserData* ud() {
    return UserData::getInstance();
}

// Uses timegm because mktime would read the fields in whatever zone TZ names at that moment. Years
// count from 1900 and months from zero, so January 2026 is stored as 126 and 0.
std::time_t utc(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return timegm(&t);
}

class NotificationTest : public vltest::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        auto& javaSide = vl::DesktopJavaBridge::install();
        // The arguments arrive as text, delay in seconds, id; both maps are keyed by the id, while
        // order_ also shows repeats and sequence.
        javaSide.setHandler("NotificationHelper", "setNotification", "(Ljava/lang/String;II)V",
                            [this](const std::vector<vl::JavaArg>& args) {
                                order_.push_back(args[2].asInt());
                                delays_[args[2].asInt()] = args[1].asInt();
                                texts_[args[2].asInt()] = args[0].asString();
                            });
    }
    void TearDown() override {
        // The handler captures this fixture, so the backend is detached before the fixture goes
        // away.
        vl::JavaBridge::setBackend(nullptr);
        // TZ belongs to the process and would carry over into later tests.
        unsetenv("TZ");
        tzset();
        GameFixture::TearDown();
    }
    void inZone(const char* zone) {
        setenv("TZ", zone, 1);
        tzset();
    }
    std::vector<int> order_;
    std::map<int, int> delays_;
    std::map<int, std::string> texts_;
};

// zone, the moment in UTC (with its local reading), expected delays of ids 1, 2, 3 (-1 = not scheduled)
struct StartCase {
    const char* zone;
    std::time_t now;
    const char* local;
    int tonight, tomorrow, inFiveDays;
};

TEST_F(NotificationTest, StartTimeDelaysReachLocal2200) {
    // Delays are whole minutes, with the seconds of the current time dropped: from 20:59:10 to
    // 22:00 counts as 61 minutes, 3660 s, which lands at 22:00:10. The later two add 86400 and
    // 432000 s to tonight's delay. At 21:30 tonight's is left out, yet tomorrow's is still 1800 +
    // 86400 = 88200.
    const StartCase cases[] = {
        {"Asia/Tokyo", utc(2026, 1, 10, 12, 30, 0), "21:30 JST", -1, 88200, 433800},
        {"Asia/Tokyo", utc(2026, 1, 10, 11, 59, 10), "20:59:10 JST", 3660, 90060, 435660},
        {"Asia/Tokyo", utc(2026, 1, 10, 1, 15, 42), "10:15:42 JST", 42300, 128700, 474300},
        {"Europe/Berlin", utc(2026, 7, 15, 18, 59, 10), "20:59:10 CEST", 3660, 90060, 435660},
        // The clocks go forward at 02:00 that morning: 22:00 is summer time, 20 h after 01:00.
        {"America/New_York", utc(2026, 3, 8, 6, 0, 0), "01:00 EST", 72000, 158400, 504000},
        // They go back at 02:00: 22:00 is 21.5 h after the first 01:30.
        {"America/New_York", utc(2026, 11, 1, 5, 30, 0), "01:30 EDT", 77400, 163800, 509400},
    };
    for (const StartCase& c : cases) {
        inZone(c.zone);
        delays_.clear();
        order_.clear();
        LocalNotifications::scheduleAtStart(c.now);
        std::map<int, int> expected = {{2, c.tomorrow}, {3, c.inFiveDays}};
        // Leaving id 1 out of the map makes the comparison fail if it was scheduled anyway.
        if (c.tonight >= 0) expected[1] = c.tonight;
        EXPECT_EQ(delays_, expected) << c.zone << " " << c.local;
        EXPECT_TRUE(std::is_sorted(order_.begin(), order_.end())) << c.local;
    }
    // The texts are not cleared between cases, so id 1 is still here from the cases that scheduled
    // it.
    EXPECT_EQ(texts_[1], "私の思い出を一緒に見てほしい。。。");
    EXPECT_EQ(texts_[3], "新しい章が解放されたよ！思い出からストーリーを読もう。");
    EXPECT_FALSE(texts_[2].empty());
}

TEST_F(NotificationTest, ConditionsAtStart) {
    inZone("Asia/Tokyo");
    const std::time_t morning = utc(2026, 1, 10, 0, 0, 0);  // 09:00 JST
    // setup, ids expected
    struct Case {
        const char* what;
        void (*prepare)();
        std::vector<int> ids;
    } cases[] = {
        {"fresh", [] {}, {1, 2, 3}},
        {"chapter 3 released", [] { ud()->setReleaseChapter(3, true); }, {2, 3}},
        {"last chapter", [] { ud()->setCurrentChapter(9); }, {1, 2}},
        {"story ended",
         [] {
             ud()->setStoryEndFlag(true);
             ud()->setCurrentChapter(9);
         },
         {}},
    };
    for (const Case& c : cases) {
        // Progress outlives a case, so each one starts from the same baseline before its own
        // change.
        ud()->setReleaseChapter(3, false);
        ud()->setCurrentChapter(0);
        ud()->setStoryEndFlag(false);
        c.prepare();
        order_.clear();
        LocalNotifications::scheduleAtStart(morning);
        EXPECT_EQ(order_, c.ids) << c.what;
    }
}

TEST_F(NotificationTest, GaugeFullOnlyWhileRefillingAndBeforeTheEnd) {
    ExpManager::getInstance()->createExpTable("");
    HPManager* hp = HPManager::getInstance();
    hp->calcRemaingTime();
    LocalNotifications::scheduleAtBackground();
    EXPECT_TRUE(order_.empty());  // full gauge

    // Two points spent leave the gauge short of full, which is what makes id 0 due.
    hp->decrementHP(1.0);
    hp->decrementHP(1.0);
    LocalNotifications::scheduleAtBackground();
    EXPECT_EQ(order_, (std::vector<int>{0}));
    EXPECT_EQ(delays_[0], 24);
    EXPECT_EQ(texts_[0], "ハートゲージが満タンになったよ。私の記憶を一緒に・・・。");

    // The gauge is still not full here, so only the ended story can hold the notification back.
    ud()->setStoryEndFlag(true);
    order_.clear();
    LocalNotifications::scheduleAtBackground();
    EXPECT_TRUE(order_.empty());
}

}  // namespace
