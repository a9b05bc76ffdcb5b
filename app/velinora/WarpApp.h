#pragma once
// `velinora --warp CHAPTER[:STORY]`: the game launched straight into the story player at one story,
// for the writer of that story. The exp table comes from the server as at a normal start (the
// chapter's title); the player state is a temporary one, so the player's own store is untouched.
// Leaving the story ends the run.
#include <memory>

#include "engine/core/Application.h"

namespace desktop {

std::unique_ptr<vl::Application> makeWarpApp(int chapter, int story);

}  // namespace desktop
