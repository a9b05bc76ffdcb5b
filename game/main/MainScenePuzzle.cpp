// The puzzle picture of the main screen: one picture per chapter under nine covers, one cover
// coming off with each story released in the chapter, and the marker of the next story.
#include <string>

#include "engine/anim/AnimPlayer.h"
#include "engine/core/Director.h"
#include "engine/ui/ProgressTimer.h"
#include "game/main/MainScene.h"
#include "game/main/MainScreenImages.h"
#include "game/rules/ExpManager.h"
#include "game/shell/SoundManager.h"
#include "game/shell/UserData.h"

namespace {

struct Cover {
    const char* image;
    int threshold;  // removed once the current story is greater than this
    const char* releaseAnimation;
    bool tabOnLeft;  // drawn 62 units further left
    bool tabOnTop;   // drawn 62 units further up
};

// Cells row by row from the top left.
const Cover kCovers[] = {
    {"puzzle_corner.png", 6, "piece/puzzle_upperleft", false, false},
    {"puzzle_up.png", 8, "piece/puzzle_up", true, false},
    {"puzzle_corner_right.png", 2, "piece/puzzle_upperright", false, false},
    {"puzzle_side_left.png", 4, "piece/puzzle_left", false, false},
    {"puzzle_center.png", 9, "piece/puzzle_center", false, true},
    {"puzzle_side_right.png", 7, "piece/puzzle_right", true, false},
    {"puzzle_corner_bottomleft.png", 1, "piece/puzzle_bottomleft", false, true},
    {"puzzle_under.png", 3, "piece/puzzle_under", true, false},
    {"puzzle_corner_bottomright.png", 5, "piece/puzzle_bottomright", false, true},
};
constexpr int kCoverCount = sizeof kCovers / sizeof kCovers[0];
constexpr float kTabSize = 62;
constexpr float kMarkerTravel = 310;
constexpr float kReleaseSoundVolume = 0.75f;

std::string coverName(int cover) {
    return "tag_puzzle_" + std::to_string(cover);
}

}  // namespace

std::string MainScene::getMainFileName() {
    return currentChapterPicture();
}

// Rebuilt from scratch each time: which covers show follows from the current story alone.
void MainScene::changeMainPuzzleSprite() {
    removeChildByName("main_sprite_tag");
    vl::Size win = vl::Director::getInstance()->getVisibleSize();
    vl::Sprite* picture = vl::Sprite::create(getMainFileName());
    picture->setPosition(win.width / 2, win.height / 2 + 40);
    setMainSprite(picture);
    addChild(picture, 1, "main_sprite_tag");

    vl::Size cell = vl::Sprite::create("puzzle_1.png")->getContentSize();
    vl::Rect box = picture->getBoundingBox();
    for (int i = 0; i < kCoverCount; ++i) {
        const Cover& cover = kCovers[i];
        float x = static_cast<float>(static_cast<int>((i % 3) * cell.width));
        float y = static_cast<float>(static_cast<int>((i / 3) * cell.height));
        if (cover.tabOnLeft) x -= kTabSize;
        if (cover.tabOnTop) y -= kTabSize;
        removeChildByName(coverName(i));
        if (isReleasePuzzle(i)) continue;
        vl::Sprite* sprite = vl::Sprite::create(cover.image);
        sprite->setAnchorPoint(vl::Vec2(0, 1));
        sprite->setPosition(box.getMinX() + x, box.getMaxY() - y);
        addChild(sprite, 2, coverName(i));
    }
}

bool MainScene::isReleasePuzzle(int cover) {
    if (cover < 0 || cover >= kCoverCount) return false;
    return UserData::getInstance()->getCurrentStory() > kCovers[cover].threshold;
}

// The story that lifts the current story past a cover's threshold releases that cover.
int MainScene::getReleasePuzzleNumberFromStory(int story) {
    for (int i = 0; i < kCoverCount; ++i)
        if (kCovers[i].threshold == story - 1) return i;
    return -1;
}

void MainScene::playStoryReleaseEffect(int story) {
    int number = getReleasePuzzleNumberFromStory(story);
    vl::Node* cover = number >= 0 ? getChildByName(coverName(number)) : nullptr;
    if (!cover) {
        // No cover belongs to this story (or it is already gone): the story opens at once.
        playLevelUpCallback(nullptr);
        return;
    }
    SoundManager::getInstance()->playSE(SoundManager::StoryReleaseSE, kReleaseSoundVolume);
    vl::AnimPlayer* player = vl::AnimPlayer::create("piece");
    player->play(kCovers[number].releaseAnimation, 1, 0);
    player->setAnchorPoint(vl::Vec2(0.5f, 0.5f));
    vl::Rect box = cover->getBoundingBox();
    player->setPosition(box.getMidX(), box.getMidY());
    player->setPlayEndCallback([this](vl::AnimPlayer* finished) { playLevelUpCallback(finished); });
    // Stays on screen, hidden, until the rebuild at the end of the effect.
    cover->setVisible(false);
    addChild(player, 4);
}

// Placed when the screen becomes visible only; it does not follow the taps.
void MainScene::showChapterPointIcon() {
    removeChildByName("key_icon_goal");
    ExpManager* exp = ExpManager::getInstance();
    if (!getExpBox() || !getExpBox()->getExpProgress() || !exp->isTableBuilt()) return;
    float percent = exp->getNextOpenStoryExpPersent();
    // The bar's box is in the box's space; the box's left edge is at x = 0, so x agrees.
    vl::Rect bar = getExpBox()->getExpProgress()->getBoundingBox();
    vl::Sprite* marker = vl::Sprite::create("icon_goal.png");
    marker->setPosition(bar.getMinX() + static_cast<int>(percent / 100 * kMarkerTravel),
                        getExpBox()->getBoundingBox().getMaxY() - 5);
    addChild(marker, 18, "key_icon_goal");
}
