#pragma once
// The desktop game's Java side: handlers on the stand-in bridge that do what the phone's bridge
// classes would, as far as a desktop can. Analytics and notifications have no service here, so each
// call becomes one log line a developer can watch.
namespace vl {
class DesktopJavaBridge;
}

namespace bridge {

// Adds the handlers of AnalyticsHelper and NotificationHelper to `javaSide`.
void installDesktopJavaSide(vl::DesktopJavaBridge& javaSide);

}  // namespace bridge
