#include "game/main/FeverTime.h"

#include <algorithm>

#include "engine/core/Clock.h"
#include "engine/ui/Button.h"
#include "game/main/ExpBox.h"
#include "game/main/MainScreen.h"
#include "game/shell/UserData.h"

namespace {
constexpr float kMarkInset = 16;  // from the box's left edge
constexpr float kMarkGap = 2;     // below the box
}  // namespace

// Seconds left of the timed fever granted last, never more than its full time: a grant dated
// ahead of the clock (the clock was set back since) is dated again to now, so that it also gives no
// more on a later visit or run.
int FeverTime::timedSecondsLeft() {
    UserData* store = UserData::getInstance();
    const int now = static_cast<int>(vl::Clock::now());
    if (store->getReleaseTap2Time() > now) store->setReleaseTap2Time(now);
    return store->getReleaseTap2Time() + kTimedSeconds - now;
}

void FeverTime::update(float dt) {
    if (!getFeaverSprite() || getFeaverEndless()) return;
    setFeaverTime(getFeaverTime() - dt);
    if (getFeaverTime() < 0) hideFeaverTime();
}

void FeverTime::showFeaverTime() {
    if (getFeaverSprite()) {
        // An active countdown goes on as it is, unless a newer grant came meanwhile (a gift code on
        // another screen): that one runs for its own full time.
        UserData* store = UserData::getInstance();
        if (store->getReleaseTap2() && store->getReleaseTap2Time() != countedGrant) {
            setFeaverTime(std::max(getFeaverTime(), static_cast<float>(timedSecondsLeft())));
            countedGrant = store->getReleaseTap2Time();
        }
        return;
    }
    const int left = timedSecondsLeft();
    countedGrant = UserData::getInstance()->getReleaseTap2Time();
    if (left <= 0 && !getFeaverEndless()) {
        // No mark is up to take down, but the fever still has to end: otherwise the stored flag
        // would bring this check back on every visit.
        UserData::getInstance()->setReleaseTap2(false);
        setFeaverTime(0);
        return;
    }
    setFeaverTime(static_cast<float>(left));

    vl::Sprite* mark = vl::Sprite::create("icon_twice_03.png");
    const vl::Size size = mark->getContentSize();
    const vl::Rect box = screen.getExpBox() ? screen.getExpBox()->getBoundingBox() : vl::Rect();
    // Under the experience box's left end, clear of the bar it would otherwise hide.
    mark->setPosition(box.getMinX() + size.width / 2 + kMarkInset,
                      box.getMinY() - size.height / 2 - kMarkGap);
    setFeaverSprite(mark);
    screen.addChild(mark, kMarkZOrder, kMarkName);
    setTap2ButtonUsable(false);
}

void FeverTime::hideFeaverTime() {
    if (!getFeaverSprite()) return;
    screen.removeChildByName(kMarkName);
    setFeaverSprite(nullptr);
    UserData::getInstance()->setReleaseTap2(false);
    setFeaverTime(0);
    setTap2ButtonUsable(true);
}

void FeverTime::restoreFeaverTime() {
    UserData* store = UserData::getInstance();
    // The endless flag must be set before showFeaverTime, which reads it to decide whether a grant
    // with no time left is ended.
    setFeaverEndless(store->getReleaseTap2Endless());
    if (store->getReleaseTap2() || getFeaverEndless()) showFeaverTime();
}

void FeverTime::setTap2ButtonUsable(bool usable) {
    auto* button = dynamic_cast<vl::Button*>(screen.getChildByName(MainScreen::kTap2ButtonName));
    if (!button) return;
    button->setTouchEnabled(usable);
    if (usable)
        button->loadTextures("header_btn_twice_1.png", "header_btn_twice_2.png");
    else
        button->loadTextureNormal("header_btn_twice_use.png");
}
