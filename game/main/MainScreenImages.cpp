#include "game/main/MainScreenImages.h"

#include "game/main/Tutorial.h"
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

// Chapters 0..8 have a picture each; the last chapter's changes once its story is complete.
std::string chapterPicture() {
    int chapter = ExpManager::getInstance()->getCurrentChapter();
    if (chapter >= 0 && chapter < 9) return "main_story_" + std::to_string(chapter + 1) + ".png";
    return UserData::getInstance()->getCurrentStory() > 10 ? "main_story_10_2.png" : "main_story_10.png";
}

// The tutorials that the opening puts over the screen, once the prologue has been read.
void addDueTutorials(std::vector<std::string>& names) {
    if (!UserData::getInstance()->getPrologueReadedFlag()) return;
    for (int kind : Tutorial::dueVisibleTutorials()) names.push_back(Tutorial::pictureOf(kind));
}

}  // namespace

std::vector<std::string> mainScreenImages() {
    std::vector<std::string> names(std::begin(kFixedImages), std::end(kFixedImages));
    names.push_back(chapterPicture());
    addDueTutorials(names);
    return names;
}
