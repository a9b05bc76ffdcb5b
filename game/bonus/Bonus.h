#pragma once
// The one place where the game grants its seven bonuses, owns each bonus's result message and the
// question asked before a reward movie. Effects only write the player state (and the two managers
// that mirror it), so every screen sees them the next time it reads it. Stateless; main thread only.
#include <string>

#include "game/bonus/DialogResult.h"

namespace vl {
class Node;
}

class Bonus {
  public:
    // Bonus types.
    static constexpr int kHeartRecovery3bun1 = 0;  // the gauge gains a third of its size
    static constexpr int kHeartRecoveryAll = 1;    // the gauge is filled
    static constexpr int kHeartTap2 = 2;           // taps count double for a while (fever time)
    static constexpr int kHeartGauge2Endless = 3;  // the gauge size doubles for good
    static constexpr int kHeartTap2Endless = 4;    // taps count double for good
    static constexpr int kOneStoryRelease = 5;     // the current chapter is released
    static constexpr int kAllStoryRelease = 6;     // every chapter is released
    static constexpr int kTypeCount = 7;

    // Applies the effect of `type` at once, then, when `showDialog` is true, shows its result
    // message on `parent` with `callback` for the message's OK. A type outside 0..6 does nothing.
    static void successBouns(vl::Node* parent, int type, const DialogCallback& callback, bool showDialog);

    // The result messages alone: they change nothing.
    static void showHeartRecovery3bun1(vl::Node* parent, const DialogCallback& callback);
    static void showHeartRecoveryAll(vl::Node* parent, const DialogCallback& callback);
    static void showHeartTap2(vl::Node* parent, const DialogCallback& callback);
    static void showHeartGauge2Endless(vl::Node* parent, const DialogCallback& callback);
    static void showHeartTap2Endless(vl::Node* parent, const DialogCallback& callback);
    static void showOneStoryRelease(vl::Node* parent, const DialogCallback& callback);
    static void showAllStoryRelease(vl::Node* parent, const DialogCallback& callback);

    // The question of the confirmation before a reward movie for `type`; "" for types that no
    // movie offers (only 0 and 2 have one).
    static std::string getMoviePlayDialogText(int type);
    // The result message of `type`; "" outside 0..6.
    static std::string getResultMessage(int type);
};
