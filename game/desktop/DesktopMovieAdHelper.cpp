/*
 * Registers the video networks' calls on the desktop bridge. The set-up calls only write a log
 * line, while the show calls all go through installShow, which ties a Java method to playVideoAd,
 * a network name and that network's pair of callbacks. No state is kept here: the outcome of a
 * video travels straight from playVideoAd to the MovieAdHelper callback.
 */
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/java/DesktopJavaBridge.h"
#include "game/bridge/BridgeClasses.h"
#include "game/bridge/MovieAdHelperCallbacks.h"
#include "game/desktop/DesktopStandIns.h"
#include "game/desktop/DesktopVideoAd.h"

namespace bridge::desktop {
namespace {

using Args = std::vector<vl::JavaArg>;

void logInit(const std::string& what) {
    vl::log(vl::LogLevel::Info, "ads", "video " + what);
}

// One network: its show call plays the video and reports through the network's two callbacks.
void installShow(vl::DesktopJavaBridge& javaSide, const char* method, const char* network, void (*success)(),
                 void (*failure)()) {
    // The handler keeps the bare `network` pointer and runs long after this call, so the name must
    // outlive it, as a string literal does.
    javaSide.setHandler(kMovieAdHelper, method, "()V",
                        [network, success, failure](const Args&) { playVideoAd(network, success, failure); });
}

}  // namespace

void installMovieAds(vl::DesktopJavaBridge& javaSide) {
    // The signature has to match what the game calls, and it also fixes how many entries of `args`
    // may be read: one string here, two for Chartboost.
    javaSide.setHandler(kMovieAdHelper, "initUnityAds", "(Ljava/lang/String;)V",
                        [](const Args& args) { logInit("unity set up with game id " + args[0].asString()); });
    javaSide.setHandler(kMovieAdHelper, "initChartBoostAds", "(Ljava/lang/String;Ljava/lang/String;)V",
                        [](const Args& args) {
                            // The signature is a secret of the build: the log says only that it came.
                            logInit("chartboost set up with app id " + args[0].asString() +
                                    (args[1].asString().empty() ? ", no signature" : ", a signature"));
                        });
    javaSide.setHandler(kMovieAdHelper, "initAppLovinAds", "()V",
                        [](const Args&) { logInit("applovin set up"); });
    // Success comes before failure; both have the same type, so a swapped pair would still
    // compile.
    installShow(javaSide, "showUnityAd", "unity", MovieAdHelper::onUnityAdSuccess,
                MovieAdHelper::onUnityAdFailer);
    installShow(javaSide, "showChartBoostAd", "chartboost", MovieAdHelper::onChartBoostAdSuccess,
                MovieAdHelper::onChartBoostAdFailer);
    installShow(javaSide, "showAppLovinAd", "applovin", MovieAdHelper::onAppLovinAdSuccess,
                MovieAdHelper::onAppLovinAdFailer);
}

}  // namespace bridge::desktop
