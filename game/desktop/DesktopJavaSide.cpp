#include "game/desktop/DesktopJavaSide.h"

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/java/DesktopJavaBridge.h"
#include "game/bridge/BridgeClasses.h"
#include "game/desktop/DesktopAdModules.h"
#include "game/desktop/DesktopStandIns.h"

namespace bridge {
namespace {

using Args = std::vector<vl::JavaArg>;

void logCall(const std::string& what) {
    vl::log(vl::LogLevel::Info, "java", what);
}

void installAnalytics(vl::DesktopJavaBridge& javaSide) {
    javaSide.setHandler(kAnalyticsHelper, "sendScreen", "(Ljava/lang/String;)V",
                        [](const Args& args) { logCall("analytics screen \"" + args[0].asString() + "\""); });
    javaSide.setHandler(kAnalyticsHelper, "sendEvent",
                        "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V", [](const Args& args) {
                            // The indices follow the signature: strings at 0 to 2, then the int at
                            // 3. If the signature changes, the indices must change with it.
                            logCall("analytics event \"" + args[0].asString() + "\" \"" + args[1].asString() +
                                    "\" \"" + args[2].asString() + "\" " + std::to_string(args[3].asInt()));
                        });
    javaSide.setHandler(
        kAnalyticsHelper, "sendEventAWS", "(Ljava/lang/String;Ljava/lang/String;)V", [](const Args& args) {
            logCall("analytics short event \"" + args[0].asString() + "\" \"" + args[1].asString() + "\"");
        });
}

void installNotifications(vl::DesktopJavaBridge& javaSide) {
    javaSide.setHandler(kNotificationHelper, "setNotification", "(Ljava/lang/String;II)V",
                        [](const Args& args) {
                            // The number printed first is the last argument: text "x" with 60 and
                            // 3 gives: notification 3 in 60 s: "x".
                            logCall("notification " + std::to_string(args[2].asInt()) + " in " +
                                    std::to_string(args[1].asInt()) + " s: \"" + args[0].asString() + "\"");
                        });
}

}  // namespace

void installDesktopJavaSide(vl::DesktopJavaBridge& javaSide) {
    installAnalytics(javaSide);
    installNotifications(javaSide);
    desktop::installShareAndReview(javaSide);
    desktop::installMovieAds(javaSide);
    desktop::installEndDialog(javaSide);
    // Takes no bridge, because these modules are C++ objects and not Java methods.
    installDesktopAdModules();
}

}  // namespace bridge
