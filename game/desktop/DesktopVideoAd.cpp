/*
 * Plays a pretend rewarded video: a panel with a countdown that ends in one of two callbacks. A
 * network named in the fail setting, or a missing scene, leads to the failure callback by way of
 * the main-thread queue. Otherwise the timer runs down to success, while the close button and the
 * back key lead to failure; both outcomes close the panel before reporting.
 */
#include "game/desktop/DesktopVideoAd.h"

#include <memory>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/services/Settings.h"
#include "game/desktop/DesktopOverlay.h"

namespace bridge::desktop {
namespace {

const vl::Color4B kScreenColor(10, 10, 20, 240);
constexpr char kCountdownKey[] = "desktop_video_countdown";

std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    // For " unity" first is 1 and the last match is 5, so 5 - 1 + 1 = 5 characters are kept.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string remainingText(int seconds) {
    return "あと" + std::to_string(seconds) + "秒";
}

void failLater(const std::string& network, const std::string& why, std::function<void()> failed) {
    vl::log(vl::LogLevel::Info, "ads", "video " + network + " fails: " + why);
    // Queued, so the caller has returned from its show call before it hears of the failure.
    vl::MainThreadQueue::getInstance().post(std::move(failed));
}

}  // namespace

bool networkAlwaysFails(const std::string& network) {
    std::istringstream names(vl::Settings::getInstance().getString(kFailNetworksSetting));
    std::string name;
    // Names must match whole and in case: "unity, applovin" fails those two but not "Unity".
    while (std::getline(names, name, ','))
        if (trimmed(name) == network) return true;
    return false;
}

void playVideoAd(const std::string& network, std::function<void()> watched, std::function<void()> failed) {
    if (networkAlwaysFails(network)) return failLater(network, "set to fail", std::move(failed));
    vl::Node* overlay = openOverlay(kVideoAdName, kScreenColor);
    if (!overlay) return failLater(network, "no scene to show it on", std::move(failed));
    vl::log(vl::LogLevel::Info, "ads", "video " + network + " plays");

    const vl::Size size = overlaySize();
    addOverlayText(overlay, "動画広告 (" + network + ")", 40, vl::Vec2(size.width / 2, size.height * 0.6f));
    vl::Label* countdown = addOverlayText(overlay, remainingText(kVideoAdSeconds), 32,
                                          vl::Vec2(size.width / 2, size.height / 2));

    // The overlay owns the countdown: closing it stops the timer, so only one outcome can follow.
    auto remaining = std::make_shared<int>(kVideoAdSeconds);
    // The first call comes after one second and kVideoAdSeconds - 1 more follow. With a length of
    // 3 the calls show 2, then 1, then close the panel. The count sits behind a shared pointer so
    // that copies of the closure count down the same number.
    overlay->schedule(
        [overlay, countdown, remaining, watched](float) {
            if (--*remaining > 0) return countdown->setString(remainingText(*remaining));
            vl::RefPtr<vl::Node> keep(overlay);
            closeOverlay(overlay);
            watched();
        },
        1.0f, kVideoAdSeconds - 1, 1.0f, kCountdownKey);
    // Closing early, by the button or the back key, is the network failing to show a whole video.
    auto closeEarly = [overlay, failed] {
        // The handler running now belongs to the panel, so the panel must outlive this call.
        vl::RefPtr<vl::Node> keep(overlay);
        closeOverlay(overlay);
        failed();
    };
    addOverlayButton(overlay, kVideoAdCloseName, "閉じる", vl::Vec2(size.width - 130, size.height - 70),
                     closeEarly);
    setOverlayBack(overlay, closeEarly);
}

}  // namespace bridge::desktop
