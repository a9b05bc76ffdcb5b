#include "game/shell/PlayerAbsence.h"

#include "game/shell/UserData.h"

namespace PlayerAbsence {
namespace {

constexpr int kNone = -1;
int remembered = kNone;
bool reachedMainScreen = false;

// A store written before "last_play_time" existed: its leave time is when the player last left.
int storedLastPlayed() {
    UserData* store = UserData::getInstance();
    const int played = store->getLastPlayTime();
    return played > 0 ? played : store->getAppLeavetime();
}

}  // namespace

void atLaunch() {
    remembered = storedLastPlayed();
    // Kept from here on: this run's refill moves the leave time on.
    if (UserData::getInstance()->getLastPlayTime() == 0 && remembered > 0)
        UserData::getInstance()->setLastPlayTime(remembered);
}

int lastPlayed() {
    return remembered != kNone ? remembered : storedLastPlayed();
}

void mainScreenReached(int now) {
    reachedMainScreen = true;
    UserData::getInstance()->setLastPlayTime(now);
}

void atDeparture(int now) {
    if (reachedMainScreen) UserData::getInstance()->setLastPlayTime(now);
}

void forget() {
    remembered = kNone;
    reachedMainScreen = false;
}

}  // namespace PlayerAbsence
