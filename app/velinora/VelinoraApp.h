#pragma once
// The game as the desktop runs it, shared by the executable and the desktop tests.
#include <memory>

#include "engine/core/Application.h"

namespace desktop {

// The game's application, with the desktop's stand-in for the phone's Java side installed.
std::unique_ptr<vl::Application> makeVelinoraApp();

}  // namespace desktop
