/*
 * Puts the fever mark at the experience bar, holds the countdown and the sprite in this object,
 * and drops both when the fever ends. restoreFeaverTime starts from the stored state and leads
 * into showFeaverTime, where a held sprite means the mark is already up. The mark and the lock on
 * the tap x2 button change together.
 */
#include "game/main/FeverTime.h"

#include "engine/core/Clock.h"
#include "engine/ui/Button.h"
#include "game/main/MainMenuFlow.h"
#include "game/main/MainScene.h"
#include "game/shell/UserData.h"

void FeverTime::showFeaverTime() {
    if (getFeaverSprite()) return;
    // Granted at 500 and shown at 520, the fever has 17 left; an endless one may get zero or a
    // negative number here.
    const int left =
        UserData::getInstance()->getReleaseTap2Time() + kTimedSeconds - static_cast<int>(vl::Clock::now());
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
    mark->setPosition(box.getMinX() + size.width - 35, box.getMinY() + size.height - 2);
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
    auto* button = dynamic_cast<vl::Button*>(screen.getChildByName(MainMenuFlow::kTap2ButtonName));
    if (!button) return;
    button->setTouchEnabled(usable);
    if (usable)
        button->loadTextures("header_btn_twice_1.png", "header_btn_twice_2.png");
    else
        button->loadTextureNormal("header_btn_twice_use.png");
}
