#include "game/main/Tutorial.h"

#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/WebView.h"
#include "game/main/MainScreen.h"
#include "game/shell/Analytics.h"
#include "game/shell/UserData.h"

namespace {

constexpr int kAfterPrologue = 1;
constexpr int kFourthTap = 2;
constexpr int kHeartEmpty = 3;
constexpr int kEighthTap = 4;
constexpr int kSecondChapter = 5;
// The veil of the tutorial pictures (tools/assets/vlart/tutorials.py).
constexpr vl::Color4B kVeilShade(28, 18, 44, 168);

UserData* store() {
    return UserData::getInstance();
}

// Kind 4 follows kind 2 in the reports ("2_1"); anything past 4 reports under its own number.
std::string reportedNumber(int kind) {
    return kind == kEighthTap ? "2_1" : std::to_string(kind);
}

// A kind outside 1 to 4 marks tutorial 5, matching the picture fallback, so picture and flag agree
// for any number.
void storeShown(int kind) {
    switch (kind) {
        case kAfterPrologue:
            store()->setTutorial1EndFlag(true);
            break;
        case kFourthTap:
            store()->setTutorial2EndFlag(true);
            break;
        case kHeartEmpty:
            store()->setTutorial3EndFlag(true);
            break;
        case kEighthTap:
            store()->setTutorial4EndFlag(true);
            break;
        default:
            store()->setTutorial5EndFlag(true);
            break;
    }
}

// The overlays on `node`, oldest first.
std::vector<vl::Node*> overlaysOn(vl::Node* node) {
    std::vector<vl::Node*> found;
    // The overlays share one z order, so they are expected in the order they were added; the
    // callers treat the front one as the visible one.
    for (vl::Node* child : node->getChildren())
        if (child->getName() == Tutorial::kLayerName) found.push_back(child);
    return found;
}

}  // namespace

void Tutorial::showTutorial(vl::Node* node, int kind, const std::function<void()>& callback) {
    if (!node) return;
    Analytics::sendScreenName(kScreenName);
    const std::string number = reportedNumber(kind);
    Analytics::sendEvent("チュートリアル", "チュートリアルNo " + number + " 表示回数", "", 0);
    Analytics::sendEventAWS("korumi_tutorial", "tutorial_no_" + number + "_shown");

    const vl::Size window = vl::Director::getInstance()->getVisibleSize();
    // The web pages float over the screen: the veil dims them as its picture dims the rest.
    auto* layer = vl::make<vl::PageCover>();
    layer->setShade(kVeilShade);
    layer->setContentSize(window);
    vl::Sprite* picture = vl::Sprite::create(pictureOf(kind));
    picture->setPosition(window.width / 2, window.height / 2);
    layer->addChild(picture);

    auto* listener = vl::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](vl::Touch*, vl::Event*) { return true; };
    listener->onTouchMoved = [](vl::Touch*, vl::Event*) {};
    listener->onTouchEnded = [callback](vl::Touch*, vl::Event*) {
        if (callback) callback();
    };
    vl::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                              layer);

    // Two translucent pictures over each other cannot be read: a later one waits hidden.
    layer->setVisible(overlaysOn(node).empty());
    node->addChild(layer, kLayerZOrder, kLayerName);
}

// Kinds 1 to 4 have their own picture and any other number gets the fifth: 3 gives tutorial_3.png,
// 7 gives tutorial_5.png.
std::string Tutorial::pictureOf(int kind) {
    return "tutorial_" +
           std::to_string(kind >= kAfterPrologue && kind <= kEighthTap ? kind : kSecondChapter) + ".png";
}

// Only reads flags, so the image list can ask as well without marking anything as shown. With both
// due the result is 1, 5, which puts tutorial 1 in front.
std::vector<int> Tutorial::dueVisibleTutorials() {
    std::vector<int> due;
    if (!store()->getTutorial1EndFlag()) due.push_back(kAfterPrologue);
    if (!store()->getTutorial5EndFlag() && store()->getReleaseChapter(1)) due.push_back(kSecondChapter);
    return due;
}

void Tutorial::show(int kind) {
    storeShown(kind);
    setTutorialShowTime(0);
    // The screen, not this flow: a flow may be replaced while its overlay is up.
    MainScreen* owner = &screen;
    showTutorial(owner, kind, [owner] { owner->tutorials().tutorialCallback(); });
}

void Tutorial::update(float dt) {
    setTutorialShowTime(getTutorialShowTime() + dt);
}

// The count must match exactly: a count that skips from 3 to 5 never shows tutorial 2. Both
// conditions cannot hold at once, so the choice at the end is unambiguous.
void Tutorial::checkTapTutorials() {
    const int taps = screen.getTapCount();
    const bool fourth = taps == 4 && !store()->getTutorial2EndFlag();
    const bool eighth = taps == 8 && store()->getAppVersion2() && !store()->getTutorial4EndFlag();
    if (!fourth && !eighth) return;
    // The finger that tapped is covered now: no auto tap may go on under the overlay.
    screen.setTouchHold(false);
    screen.stopLongPressTimers();
    show(fourth ? kFourthTap : kEighthTap);
}

void Tutorial::checkVisibleTutorials() {
    for (int kind : dueVisibleTutorials()) show(kind);
}

// Returns true once at most per stored flag: showing the tutorial sets the flag, so the next empty
// gauge gets false and its flow goes on.
bool Tutorial::checkHeartEmptyTutorial() {
    if (store()->getTutorial3EndFlag()) return false;
    show(kHeartEmpty);
    return true;
}

void Tutorial::tutorialCallback() {
    // The limit itself still counts as too early: a touch ending at 0.6 or exactly 1.0 seconds is
    // ignored, one at 1.2 closes the overlay.
    if (getTutorialShowTime() <= kMinShowSeconds) return;
    std::vector<vl::Node*> overlays = overlaysOn(&screen);
    if (overlays.empty()) return;
    screen.removeChild(overlays.front(), true);
    // The next one waiting comes up with its own second.
    if (overlays.size() > 1) {
        // The list was taken before the removal, so index 1 is still the next overlay, now the
        // oldest on the screen. Without the reset it would inherit the elapsed time and could
        // close on the very next touch.
        overlays[1]->setVisible(true);
        setTutorialShowTime(0);
    }
}
