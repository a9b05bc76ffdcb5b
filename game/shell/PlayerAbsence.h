#pragma once
// How long the player was away, for the main screen's five-day absence bonus. The leave time cannot
// say: it is where the heart gauge's credit stands, which a launch's refill moves on. And a run
// that never reached the main screen (one that stopped at the splash with no network) is no return
// of the player, so only runs that reached it store "last_play_time" (a store from before that key
// starts from its leave time, copied at the first launch). Main thread only.
namespace PlayerAbsence {

// The shell, once at launch: remembers when the player last played, before this run stores anything.
void atLaunch();
// The remembered time; the stored one when nothing was remembered (a screen built without the
// shell's launch). 0 when the player never played.
int lastPlayed();
// The main screen was built in this run, after its five-day check: from here the run counts.
void mainScreenReached(int now);
// The run leaves for the background (or ends): stores `now` when it reached the main screen.
void atDeparture(int now);
// Back to a fresh process (the reset of the game state).
void forget();

}  // namespace PlayerAbsence
