/*
 * Shows and ends fever time for a MainScene that keeps its state: the mark sprite, the remaining
 * time and the endless flag. A non-null sprite is the sign that the mark is up, so a second show
 * or a second hide returns at once. Showing the mark locks the tap x2 button and hiding it unlocks
 * the button. The stored grant is cleared both by hiding and by a show that comes too late.
 */
#include "game/main/FeverMark.h"

#include "engine/core/Clock.h"
#include "engine/ui/Button.h"
#include "engine/ui/Sprite.h"
#include "game/main/MainIncentives.h"
#include "game/main/MainScene.h"
#include "game/shell/UserData.h"

FeverMark::FeverMark(MainScene& screen) : screen_(screen) {}

void FeverMark::showFeaverTime() {
    if (screen_.getFeaverSprite()) return;
    // A grant at 1000 seen at 1010 leaves 27; from 1037 on the result is 0 or less, which ends a
    // timed fever but lets an endless one through.
    const int left =
        UserData::getInstance()->getReleaseTap2Time() + kTimedSeconds - static_cast<int>(vl::Clock::now());
    if (left <= 0 && !screen_.getFeaverEndless()) {
        // No mark is up to take down, but the fever still has to end: otherwise the stored flag
        // would bring this check back on every visit.
        endTimedFever();
        screen_.setFeaverTime(0);
        return;
    }
    screen_.setFeaverTime(static_cast<float>(left));

    vl::Sprite* mark = vl::Sprite::create("icon_twice_03.png");
    const vl::Size size = mark->getContentSize();
    const vl::Rect box = screen_.getExpBox() ? screen_.getExpBox()->getBoundingBox() : vl::Rect();
    mark->setPosition(box.getMinX() + size.width - 35, box.getMinY() + size.height - 2);
    screen_.setFeaverSprite(mark);
    screen_.addChild(mark, kMarkZOrder, kMarkName);
    setTap2ButtonUsable(false);
}

void FeverMark::hideFeaverTime() {
    if (!screen_.getFeaverSprite()) return;
    screen_.removeChildByName(kMarkName);
    screen_.setFeaverSprite(nullptr);
    endTimedFever();
    screen_.setFeaverTime(0);
    setTap2ButtonUsable(true);
}

void FeverMark::endTimedFever() {
    UserData::getInstance()->setReleaseTap2(false);
}

void FeverMark::setTap2ButtonUsable(bool usable) {
    auto* button = dynamic_cast<vl::Button*>(screen_.getChildByName(MainIncentives::kTap2ButtonName));
    if (!button) return;
    button->setTouchEnabled(usable);
    if (usable)
        button->loadTextures("header_btn_twice_1.png", "header_btn_twice_2.png");
    else
        button->loadTextureNormal("header_btn_twice_use.png");
}
