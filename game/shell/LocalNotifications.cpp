/*
 * Turns the player's progress and the clock into delays for Notification::setNotification. The
 * start step works in local wall-clock time and passes each target day through
 * secondsUntilLocal2200, while the background step uses the gauge's own remaining time. No state
 * is kept here: each call reads the progress afresh.
 */
#include "game/shell/LocalNotifications.h"

#include "game/rules/Chapters.h"
#include "game/rules/ExpManager.h"
#include "game/rules/HPManager.h"
#include "game/shell/Notification.h"
#include "game/shell/UserData.h"

namespace LocalNotifications {
namespace {

constexpr char kGaugeFullText[] = "ハートゲージが満タンになったよ。私の記憶を一緒に・・・。";
constexpr char kTonightText[] = "私の思い出を一緒に見てほしい。。。";
constexpr char kTomorrowText[] = "湊くん、わたしの思い出を、もう一度いっしょにたどってくれる？";
constexpr char kInFiveDaysText[] = "新しい章が解放されたよ！思い出からストーリーを読もう。";

constexpr std::time_t kDay = 86400;
constexpr int kLastHourForTonight = 20;
constexpr int kChapterThatEndsTonight = 3;

int localHour(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    return local.tm_hour;
}

}  // namespace

int secondsUntilLocal2200(std::time_t now, std::time_t base) {
    std::tm local{};
    localtime_r(&base, &local);
    local.tm_hour = 22;
    local.tm_min = 0;
    // Let the zone's rules decide whether 22:00 of that day is summer time: keeping the flag of
    // `base` would put the notification an hour off on the days the clocks change.
    local.tm_isdst = -1;
    // Called at 20:15:30 with `base` equal to `now`, mktime gives 22:00:30 and the result is 6300.
    // It turns negative once that moment has passed, so callers must rule that out.
    return static_cast<int>(std::mktime(&local) - now);
}

void scheduleAtStart(std::time_t now) {
    UserData* ud = UserData::getInstance();
    bool storyEnded = ExpManager::getInstance()->isStoryEnd();
    // The hour test admits starts up to 20:59, which keeps the delay above an hour; from 21:00 on
    // nothing is asked for tonight.
    if (!storyEnded && !ud->getReleaseChapter(kChapterThatEndsTonight) &&
        localHour(now) <= kLastHourForTonight)
        Notification::setNotification(kTonightText, secondsUntilLocal2200(now, now), kTonight);
    if (!storyEnded)
        Notification::setNotification(kTomorrowText, secondsUntilLocal2200(now, now + kDay), kTomorrow);
    if (ud->getCurrentChapter() < Chapters::last())
        Notification::setNotification(kInFiveDaysText, secondsUntilLocal2200(now, now + 5 * kDay),
                                      kInFiveDays);
}

// A full gauge leaves nothing to wait for, hence the test for a positive remaining time.
void scheduleAtBackground() {
    int remaining = HPManager::getInstance()->getHPMaxRemaingTime();
    if (!ExpManager::getInstance()->isStoryEnd() && remaining > 0)
        Notification::setNotification(kGaugeFullText, remaining, kGaugeFull);
}

}  // namespace LocalNotifications
