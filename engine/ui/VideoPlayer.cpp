/*
 * Passes a movie node's calls on to a backend player and brings that player's events back to the
 * listener. init has to make the backend object first, since the other calls go through it.
 * setFileName resolves the path that play later tests, so the name must be set before play. The
 * playing flag follows reported events, not calls: after play it stays as it was until PLAYING
 * arrives.
 */
#include "engine/ui/VideoPlayer.h"

#include <set>

#include "engine/core/Log.h"
#include "engine/services/FileUtils.h"

namespace vl {
namespace {

VideoPlayer::ImplFactory& factory() {
    static VideoPlayer::ImplFactory f;
    return f;
}

}  // namespace

void VideoPlayer::setImplFactory(ImplFactory f) {
    factory() = std::move(f);
}

VideoPlayer::VideoPlayer() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

VideoPlayer::~VideoPlayer() = default;

VideoPlayer* VideoPlayer::create() {
    return makeInit<VideoPlayer>();
}

bool VideoPlayer::init() {
    if (factory()) {
        impl_ = factory()(this);
    } else {
        impl_ = std::make_unique<HeadlessVideoPlayer>(this);
    }
    if (!impl_) {
        logWarning("video", "the backend could not make a video player");
        return false;
    }
    impl_->setVisible(false);
    return true;
}

void VideoPlayer::setFileName(const std::string& name) {
    fileName_ = name;
    fullPath_ = FileUtils::getInstance().fullPathForFilename(name);
    // A name that resolves to nothing is not passed to the backend; the empty path left behind
    // makes play report STOPPED instead.
    if (!fullPath_.empty()) impl_->setFileName(fullPath_);
}

void VideoPlayer::setKeepAspectRatioEnabled(bool keep) {
    keepAspect_ = keep;
    impl_->setKeepAspectRatioEnabled(keep);
}

void VideoPlayer::setFullScreenEnabled(bool fullScreen) {
    fullScreen_ = fullScreen;
    impl_->setFullScreenEnabled(fullScreen);
}

void VideoPlayer::play() {
    if (fullPath_.empty()) {
        static std::set<std::string> reported;
        if (reported.insert(fileName_).second) logWarning("video", "movie not found: \"" + fileName_ + "\"");
        // Reported from the next frame: the caller is still setting the player up.
        scheduleOnce([this](float) { onPlayEvent(EventType::STOPPED); }, 0, "vl_video_missing");
        return;
    }
    impl_->play();
}

void VideoPlayer::pause() {
    impl_->pause();
}

void VideoPlayer::resume() {
    impl_->resume();
}

void VideoPlayer::stop() {
    // A stop before the next frame withdraws the pending missing-file report.
    unschedule("vl_video_missing");
    impl_->stop();
}

void VideoPlayer::seekTo(float seconds) {
    impl_->seekTo(seconds);
}

void VideoPlayer::onPlayEvent(EventType type) {
    RefPtr<VideoPlayer> keep(this);  // the callback may remove the player
    playing_ = type == EventType::PLAYING;
    if (!callback_) return;
    // Called through a copy, as the listener may set another one and so destroy the function while
    // it runs.
    auto callback = callback_;
    callback(this, type);
}

HeadlessVideoPlayer* HeadlessVideoPlayer::of(VideoPlayer* player) {
    return player ? dynamic_cast<HeadlessVideoPlayer*>(player->getImpl()) : nullptr;
}

void HeadlessVideoPlayer::simulateEvent(VideoPlayer::EventType type) {
    // The player owns this object, so a listener that drops the player could otherwise destroy it
    // mid-call.
    RefPtr<VideoPlayer> keep(owner_);
    owner_->onPlayEvent(type);
}

}  // namespace vl
