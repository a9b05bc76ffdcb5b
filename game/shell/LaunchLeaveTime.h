#pragma once
// The leave time as this run found it. The launch's refill stores a new leave time (it counts the
// refill from there) before the main screen is built, so the main screen's five-day absence bonus
// asks here for the time the app was really left. Main thread only.
namespace LaunchLeaveTime {

// The shell, once at launch, before anything stores a new leave time.
void remember(int leaveTime);
// The remembered leave time; the stored one when nothing was remembered (a screen built without
// the shell's launch).
int get();
// Back to a fresh process (the reset of the game state).
void forget();

}  // namespace LaunchLeaveTime
