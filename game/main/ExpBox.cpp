#include "game/main/ExpBox.h"

#include <cstdio>

#include "engine/ui/Label.h"
#include "engine/ui/ProgressTimer.h"
#include "engine/ui/Sprite.h"
#include "game/rules/ExpManager.h"

namespace {
constexpr float kBarLeft = 40;
const vl::Color4B kLabelColor(121, 154, 150, 255);
}  // namespace

ExpBox* ExpBox::create() {
    return vl::makeInit<ExpBox>();
}

bool ExpBox::init() {
    vl::Node* frame = addFrame();
    addProgressBar();
    addLabel(frame);
    scheduleUpdate();
    return true;
}

// The frame gives the box its size and fills it.
vl::Node* ExpBox::addFrame() {
    vl::Sprite* frame = vl::Sprite::create("main_frame_status.png");
    vl::Size size = frame->getContentSize();
    setContentSize(size);
    frame->setPosition(size.width / 2, size.height / 2);
    addChild(frame);
    return frame;
}

void ExpBox::addProgressBar() {
    int a = static_cast<int>(getContentSize().height * 0.5f);
    float y = static_cast<float>(a + a / 2 - 8);

    vl::ProgressTimer* bar = vl::ProgressTimer::create(vl::Sprite::create("progress_bar.png"));
    bar->setAnchorPoint(vl::Vec2(0, 0.5f));
    bar->setPosition(kBarLeft, y);
    bar->setType(vl::ProgressTimer::Type::BAR);
    bar->setBarChangeRate(vl::Vec2(1, 0));
    bar->setMidpoint(vl::Vec2(0, 0));
    bar->setPercentage(0);
    setExpProgress(bar);

    vl::Sprite* background = vl::Sprite::create("bg_progress_bar.png");
    background->setAnchorPoint(vl::Vec2(0, 0.5f));
    background->setPosition(kBarLeft, y);
    // Background first, so the bar is drawn over it.
    addChild(background);
    addChild(bar);
}

void ExpBox::addLabel(const vl::Node* frame) {
    vl::Label* label = vl::Label::createWithTTF("3333/3333", "hiragino_std_w5.otf", 25);
    label->setTextColor(kLabelColor);
    label->setAnchorPoint(vl::Vec2(1, 0));
    label->setPosition(getExpProgress()->getBoundingBox().getMaxX() - 5,
                       frame->getBoundingBox().getMinY() + 4);
    setExpLabel(label);
    addChild(label);
}

void ExpBox::update(float /*dt*/) {
    ExpManager* exp = ExpManager::getInstance();
    if (!exp->isTableBuilt()) return;  // nothing to show before the rules have a table
    if (getExpProgress()) getExpProgress()->setPercentage(exp->getPersent());
    if (!getExpLabel()) return;
    char text[32];
    std::snprintf(text, sizeof text, "%d/%d", static_cast<int>(exp->getCurrentExp()),
                  exp->getNextOpenChapterExp());
    // Laying text out is the costly part of a frame; skip it while the numbers stand still.
    if (getExpLabel()->getString() != text) getExpLabel()->setString(text);
}
