#pragma once
// The pictures the main screen shows when it opens, so the splash can have them decoded while it
// waits and the switch to the main screen decodes nothing. A test checks the list against what
// the main screen really draws.
#include <string>
#include <vector>

// Names as the main screen asks for them; the chapter's picture follows the current chapter.
std::vector<std::string> mainScreenImages();

// The current chapter's picture, "main_story_<chapter + 1>.png"; the last chapter's changes to
// "main_story_<count>_2.png" once its story is complete.
std::string currentChapterPicture();
