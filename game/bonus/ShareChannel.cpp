#include "game/bonus/ShareChannel.h"

#include <jni.h>

#include "engine/java/JavaBridge.h"
#include "game/bridge/BridgeClasses.h"

namespace share {
namespace {

constexpr char kShareSignature[] = "(Ljava/lang/String;Ljava/lang/String;)V";
constexpr char kReportMethod[] = "onClickShareApp";
constexpr char kReportSignature[] = "()V";

void JNICALL reportTwitter(JNIEnv*, jclass) {
    report(twitterChannel());
}

void JNICALL reportFacebook(JNIEnv*, jclass) {
    report(facebookChannel());
}

}  // namespace

Channel& twitterChannel() {
    static Channel channel{
        "shareTwitter", IncentiveResult::TwitterShared, reinterpret_cast<void*>(reportTwitter), {}};
    return channel;
}

Channel& facebookChannel() {
    static Channel channel{
        "shareFacebook", IncentiveResult::FacebookShared, reinterpret_cast<void*>(reportFacebook), {}};
    return channel;
}

void start(Channel& channel, const std::string& text, const std::string& link,
           const IncentiveCallback& callback) {
    channel.pending = callback;
    vl::JavaBridge& java = vl::JavaBridge::getInstance();
    // Bound before the sheet opens, so a Java side that reports at once still reaches this channel.
    // A class without the report still gets its sheet: the player may share, only unrewarded.
    java.registerNative(bridge::kShareHelper, kReportMethod, kReportSignature, channel.report);
    java.callStatic(bridge::kShareHelper, channel.javaMethod, kShareSignature, text, link);
}

void report(Channel& channel) {
    // Taken out first: the callback may start the next share on this channel.
    IncentiveCallback callback = std::move(channel.pending);
    channel.pending = nullptr;
    if (callback) callback(channel.result);
}

void forgetPendingShares() {
    twitterChannel().pending = nullptr;
    facebookChannel().pending = nullptr;
}

}  // namespace share
