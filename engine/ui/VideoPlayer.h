#pragma once
// A movie over a rectangle of the screen. As for the web view, the node holds the place and a
// backend implementation (made by the registered factory; headless by default) plays the file and
// reports its events back on the main thread.
// A file that cannot be found is logged and reported as STOPPED in the next frame after play, so
// a flow waiting for the movie's end goes on.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/NativeView.h"

namespace vl {

class VideoPlayer;

class VideoPlayerImpl : public NativeViewImpl {
  public:
    virtual void setFileName(const std::string& fullPath) = 0;
    virtual void setKeepAspectRatioEnabled(bool keep) = 0;
    virtual void setFullScreenEnabled(bool fullScreen) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual void stop() = 0;
    virtual void seekTo(float seconds) = 0;
};

class VideoPlayer : public NativeView {
  public:
    enum class EventType { PLAYING, PAUSED, STOPPED, COMPLETED, ERROR };
    using EventCallback = std::function<void(Ref* sender, EventType type)>;
    using ImplFactory = std::function<std::unique_ptr<VideoPlayerImpl>(VideoPlayer* owner)>;
    // nullptr restores the headless implementation.
    static void setImplFactory(ImplFactory factory);

    // Null when the backend cannot make a player.
    static VideoPlayer* create();
    virtual bool init();
    ~VideoPlayer() override;

    // Looked up through FileUtils (search paths and aliases).
    void setFileName(const std::string& name);
    const std::string& getFileName() const { return fileName_; }
    void setKeepAspectRatioEnabled(bool keep);
    bool isKeepAspectRatioEnabled() const { return keepAspect_; }
    void setFullScreenEnabled(bool fullScreen);
    bool isFullScreenEnabled() const { return fullScreen_; }
    void play();
    void pause();
    void resume();
    void stop();
    void seekTo(float seconds);
    bool isPlaying() const { return playing_; }

    void addEventListener(const EventCallback& callback) { callback_ = callback; }
    // From the implementation, on the main thread.
    void onPlayEvent(EventType type);

    VideoPlayerImpl* getImpl() const { return impl_.get(); }

    VideoPlayer();

  private:
    std::unique_ptr<VideoPlayerImpl> impl_;
    std::string fileName_, fullPath_;
    bool keepAspect_ = false, fullScreen_ = false, playing_ = false;
    EventCallback callback_;

    NativeViewImpl* nativeImpl() const override { return impl_.get(); }
};

// The headless implementation: records the calls ("file <path>", "play", ...) and lets a test fire
// the player's events.
class HeadlessVideoPlayer : public VideoPlayerImpl {
  public:
    explicit HeadlessVideoPlayer(VideoPlayer* owner) : owner_(owner) {}
    static HeadlessVideoPlayer* of(VideoPlayer* player);

    void setFileName(const std::string& fullPath) override { calls.push_back("file " + fullPath); }
    void setKeepAspectRatioEnabled(bool keep) override { keepAspectRatio = keep; }
    void setFullScreenEnabled(bool fullScreen) override { this->fullScreen = fullScreen; }
    void play() override { calls.push_back("play"); }
    void pause() override { calls.push_back("pause"); }
    void resume() override { calls.push_back("resume"); }
    void stop() override { calls.push_back("stop"); }
    void seekTo(float seconds) override { calls.push_back("seek " + std::to_string(seconds)); }
    void setVisible(bool v) override { visible = v; }
    void setFrame(const Rect& world) override { frame = world; }

    void simulateEvent(VideoPlayer::EventType type);

    std::vector<std::string> calls;
    bool keepAspectRatio = false, fullScreen = false, visible = false;
    Rect frame;

  private:
    VideoPlayer* owner_;
};

}  // namespace vl
