#pragma once
// The native methods of the Java side's GEndDialog, the exit dialog with an ad. The Java side may call
// both from any thread of its own.
#include <string>

namespace bridge::GEndDialog {

// The page of the exit dialog's ad: the server base followed by kEndAdPath. Reads only the
// settings, which are written before the first frame.
constexpr char kEndAdPath[] = "/gr_ads/ads/and_brisomel/end_ad.html";
std::string getEndAdUrl();

// The player confirmed leaving. The leaving steps touch the player state, the music and the scenes,
// which belong to the engine's main thread, so they are handed to it: at the start of the next frame
// the application's going-to-background handler runs, then the engine ends (which ends the app).
void appFinish();

}  // namespace bridge::GEndDialog
