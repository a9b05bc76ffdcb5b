/*
 * Names the pictures to have ready for the main screen: a fixed list, then the chapter's picture,
 * then those of the tutorials due. The last two are worked out from the player's progress at each
 * call, so a kept list can go stale. MainScene takes its puzzle picture from the same chapter
 * function, which keeps the two in step.
 */
#include "game/main/MainScreenImages.h"

#include <algorithm>

#include "game/main/Tutorial.h"
#include "game/rules/Chapters.h"
#include "game/rules/ExpManager.h"
#include "game/shell/UserData.h"

namespace {

// The screen's frame, buttons, gauge, exp bar and puzzle pieces, in the order they are drawn.
const char* const kFixedImages[] = {
    "main_background.png",
    "main_footer_flame.png",
    "footer_btn_2.png",
    "footer_btn_1.png",
    "footer_btn_3.png",
    "main_btn_tap.png",
    "frame_recoverytime.png",
    "heart_gauge.png",
    "heart_frame.png",
    "main_frame_status.png",
    "header_btn_recovery_1.png",
    "header_btn_twice_1.png",
    "btn_setting_1.png",
    "bg_progress_bar.png",
    "progress_bar.png",
    "icon_goal.png",
    "puzzle_1.png",
    "puzzle_corner.png",
    "puzzle_up.png",
    "puzzle_corner_right.png",
    "puzzle_side_left.png",
    "puzzle_center.png",
    "puzzle_side_right.png",
    "puzzle_corner_bottomleft.png",
    "puzzle_under.png",
    "puzzle_corner_bottomright.png",
};

// The tutorials that the opening puts over the screen, once the prologue has been read.
void addDueTutorials(std::vector<std::string>& names) {
    if (!UserData::getInstance()->getPrologueReadedFlag()) return;
    // Only reads the stored flags, so asking here does not mark a tutorial as shown.
    for (int kind : Tutorial::dueVisibleTutorials()) names.push_back(Tutorial::pictureOf(kind));
}

}  // namespace

std::string currentChapterPicture() {
    ExpManager* exp = ExpManager::getInstance();
    // Chapters count from 0 and file names from 1: chapter 0 gives main_story_1.
    const int chapter = std::clamp(exp->getCurrentChapter(), 0, Chapters::last());
    const std::string name = "main_story_" + std::to_string(chapter + 1);
    if (chapter < Chapters::last()) return name + ".png";
    const int stories = exp->isTableBuilt() ? exp->getStoryCount(chapter) : Chapters::kAllReleasedStory - 1;
    // Strictly greater: with 9 stories, current story 9 keeps the plain picture and 10 brings the
    // second one.
    return UserData::getInstance()->getCurrentStory() > stories ? name + "_2.png" : name + ".png";
}

std::vector<std::string> mainScreenImages() {
    std::vector<std::string> names(std::begin(kFixedImages), std::end(kFixedImages));
    names.push_back(currentChapterPicture());
    addDueTutorials(names);
    return names;
}
