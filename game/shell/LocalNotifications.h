#pragma once
// The four local notifications the shell asks the Java side for: the gauge-full reminder when the
// app leaves, and three invitations scheduled at every start for a local 22:00.
#include <ctime>

namespace LocalNotifications {

// Ids as the Java side knows them.
constexpr int kGaugeFull = 0;
constexpr int kTonight = 1;
constexpr int kTomorrow = 2;
constexpr int kInFiveDays = 3;

// Notifications 1, 2 and 3, each under its condition, with delays counted from `now`.
void scheduleAtStart(std::time_t now);
// Notification 0, when the gauge is still refilling.
void scheduleAtBackground();

// Seconds from `now` to 22:00 local time on the local day of `base`, the seconds of `base` kept.
int secondsUntilLocal2200(std::time_t now, std::time_t base);

}  // namespace LocalNotifications
