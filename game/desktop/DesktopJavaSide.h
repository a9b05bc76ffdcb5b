#pragma once
// The desktop game's Java side: handlers on the stand-in bridge that do what the phone's bridge
// classes would, as far as a desktop can. Analytics and notifications have no service here, so each
// call becomes one log line a developer can watch; sharing, videos and the exit dialog become
// overlays in the game (DesktopStandIns.h). The ad SDK modules, the other half of the
// phone's platform side, get their stand-ins at the same time.
namespace vl {
class DesktopJavaBridge;
}

namespace bridge {

// Adds the handlers of every bridge class to `javaSide` and installs the ad SDK stand-ins.
void installDesktopJavaSide(vl::DesktopJavaBridge& javaSide);

}  // namespace bridge
