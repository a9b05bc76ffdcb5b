#include "game/main/Tutorial.h"

#include "game/main/MainScene.h"

// Filled by the tutorials: the picture of `kind` on a swallowing layer.
void Tutorial::showTutorial(vl::Node* /*node*/, int /*kind*/, const std::function<void()>& /*callback*/) {}

// Filled by the tutorials.
void Tutorial::checkTapTutorials() {}

// Filled by the tutorials.
void Tutorial::checkVisibleTutorials() {}

// Filled by the tutorials.
bool Tutorial::checkHeartEmptyTutorial() {
    return false;
}

// Filled by the tutorials.
void Tutorial::tutorialCallback() {}
