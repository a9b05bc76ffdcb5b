#pragma once
// --replay: plays a recording back frame for frame on the virtual clock, in a window or off-screen,
// from the recorded seed, start time, settings and player state, with the recorded HTTP answers in
// place of the network (ReplaySeam.h). The player's own input is ignored.
#include <string>

#include "app/velinora/AppFactory.h"
#include "app/velinora/DesktopOptions.h"

namespace desktop {

// Exit code of a replay that stopped where the game no longer matched the recording.
constexpr int kReplayDiverged = 3;

// The whole replay of options.replay; answers the exit code (0 played to its end, 2 an unreadable
// recording or data folder, kReplayDiverged). The player state goes to options.dataDir, which must
// hold none yet, or to a temporary folder removed at the end.
int runReplay(const DesktopOptions& options, const AppFactory& makeApp, const std::string& assetsDir);

}  // namespace desktop
