#pragma once
// The heart gauge. One number drives it: the seconds still needed until the gauge is full. A spend
// adds 12 s per point, elapsed time takes seconds away, and the gauge value after a time step is
// the size minus the whole 12 s steps still remaining.
#include <ctime>

#include "game/bonus/DialogResult.h"

namespace vl {
class Node;
}

class HPManager {
  public:
    // What decrementHP did.
    static constexpr int kSpent = 0;
    static constexpr int kSpentNowEmpty = 1;
    static constexpr int kAlreadyEmpty = 2;

    static HPManager* getInstance();
    virtual ~HPManager() = default;

    virtual double getCurrentHP() const { return currentHP; }
    virtual void setCurrentHP(double hp) { currentHP = hp; }
    virtual int getMode() const { return mode; }
    virtual void setMode(int value) { mode = value; }
    virtual float getRemaingTime() const { return remainingTime; }
    virtual void setRemaingTime(float seconds) { remainingTime = seconds; }

    int getMaxHP() const;
    bool isEmpty() const { return currentHP <= 0; }
    int decrementHP(double amount);
    // Advances the refill by elapsed seconds (negative counts as none).
    void addHP(float seconds);
    // Adds a share of the gauge size at once, up to the size.
    void addHP(int percent);
    void calcRemaingTime();
    int getPersent() const;
    int getHPMaxRemaingTime() const { return static_cast<int>(remainingTime); }

    // Time is credited to the gauge up to one instant, "app_leave_time", that only moves forward.
    // The time-away refill credits what lies between it and now; the main screen's frames credit the
    // time on screen and carry the instant along (markCreditedUntil). Nothing else moves it, so a
    // second that no frame saw (a covered screen, the splash, the background, a closed app) is
    // credited by the next refill, once. A clock set back credits nothing and leaves the instant
    // where it was: no stretch of real time counts twice.
    //
    // The time-away refill needs a gauge size: always under the version-1 rules, only once the
    // table's heart list has arrived under the version-2 rules.
    static bool canRefillForTimeAway();
    // Credits the time since the instant and moves it to `now`; does nothing when
    // canRefillForTimeAway() is false.
    void refillForTimeAway(std::time_t now);
    // Time up to `now` has been credited by frames: moves the instant there (never back), with the
    // seconds the point in progress still needs, which the next run's first recompute goes on from.
    void markCreditedUntil(std::time_t now);
    // The temporary double cap lasts one day from "release_hp_2_time".
    static void expireTemporaryCap(std::time_t now);

    // The modal dialog shown on a tap with an empty gauge, added to `parent`: `callback` gets OK
    // for the recovery (movie) button and Cancel for the close button, then the dialog goes.
    void showHpEmptyDialog(vl::Node* parent, const DialogCallback& callback);

    // Back to the state of a fresh process (tests and tools).
    void reset();

  private:
    HPManager();
    void storeHP();
    float pointInProgressSeconds() const;

    float recoveryInterval = 12.0f;
    double currentHP = 0;
    int mode = 0;
    float remainingTime = -1.0f;
    float startCarry = 0.0f;
};
