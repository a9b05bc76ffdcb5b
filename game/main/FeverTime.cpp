#include "game/main/FeverTime.h"

#include "game/main/MainScene.h"
#include "game/shell/UserData.h"

// Filled by fever time: the mark by the experience bar and the tap x2 button disabled.
void FeverTime::showFeaverTime() {}

// Filled by fever time: removes the mark and enables the tap x2 button again.
void FeverTime::hideFeaverTime() {}

void FeverTime::restoreFeaverTime() {
    UserData* store = UserData::getInstance();
    setFeaverEndless(store->getReleaseTap2Endless());
    if (store->getReleaseTap2() || getFeaverEndless()) showFeaverTime();
}
