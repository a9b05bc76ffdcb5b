/*
 * Keeps one leave time in process memory and falls back to UserData while it is -1, so remembering
 * -1 equals forgetting.
 */
#include "game/shell/LaunchLeaveTime.h"

#include "game/shell/UserData.h"

namespace LaunchLeaveTime {
namespace {

constexpr int kNone = -1;
int remembered = kNone;

}  // namespace

void remember(int leaveTime) {
    remembered = leaveTime;
}

int get() {
    return remembered != kNone ? remembered : UserData::getInstance()->getAppLeavetime();
}

void forget() {
    remembered = kNone;
}

}  // namespace LaunchLeaveTime
