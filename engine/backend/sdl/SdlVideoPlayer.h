#pragma once
// The desktop video player: a worker decodes the movie (FFmpeg) and converts its pictures ahead at
// the size they are drawn; each frame uploads the picture due at the game's clock into a texture
// drawn over the scene in the player's rectangle. The file is opened and its sound decoded on the
// worker too: the movie starts in the first frame after play(), which waits for that only if the
// worker is not done yet, and picture and sound start together then.
// Events go to the player in the next frame: PLAYING on play and resume, PAUSED, STOPPED on stop
// and for a file that cannot be decoded (so a story waiting for the movie goes on), COMPLETED at
// the end. The sound track plays through the audio engine from the moment the picture starts, at
// the game's music volume, and pauses, resumes, restarts and stops with the picture. While the app
// is away both hold still.
#include <SDL.h>

#include <memory>
#include <string>

#include "engine/backend/sdl/SdlMoviePictures.h"
#include "engine/backend/sdl/SdlMovieSound.h"
#include "engine/backend/sdl/SdlOverlays.h"
#include "engine/ui/VideoPlayer.h"

namespace vl {

class SdlVideoPlayer : public VideoPlayerImpl, public SdlOverlay {
  public:
    SdlVideoPlayer(VideoPlayer* owner, std::weak_ptr<SdlOverlays> overlays);
    ~SdlVideoPlayer() override;

    void setFileName(const std::string& fullPath) override;
    void setKeepAspectRatioEnabled(bool keep) override { keepAspect_ = keep; }
    void setFullScreenEnabled(bool fullScreen) override { fullScreen_ = fullScreen; }
    void play() override;
    void pause() override;
    void resume() override;
    void stop() override;
    void seekTo(float seconds) override;
    void setVisible(bool visible) override { visible_ = visible; }
    void setFrame(const Rect& world) override;
    void drawOver(SdlRenderer& renderer) override;
    void setAway(bool away) override;

    // The sound track's id in the audio engine while it plays (AudioEngine::kInvalidId otherwise),
    // and its length.
    int soundId() const { return soundId_; }
    double soundSeconds() const { return sound_.seconds; }

  private:
    enum class State { Idle, Playing, Paused };
    void report(VideoPlayer::EventType type);
    double position() const;
    void showFrame(SdlRenderer& renderer, const MoviePicture& picture);
    void upload(const MoviePicture& picture);
    Rect pictureRect() const;
    void close();
    void closeMovie();
    void finishStart();
    void startSound();
    void stopSound();
    void holdClock();
    void releaseClock();

    VideoPlayer* owner_;
    OverlayMembership membership_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::string path_;
    std::unique_ptr<MoviePictures> pictures_;
    bool starting_ = false;     // play() asked, the worker's open not taken yet
    bool needPicture_ = false;  // just started: show the first picture even while held
    uint64_t startTicket_ = 0;
    int sourceWidth_ = 0, sourceHeight_ = 0, drawnWidth_ = 0, drawnHeight_ = 0;
    SDL_Texture* texture_ = nullptr;
    uint64_t contentId_ = 0;  // what the texture shows; 0: a new picture not drawn yet
    State state_ = State::Idle;
    double startedAt_ = 0, pausedAt_ = 0;  // clock times; the position is now - startedAt_
    MovieSound sound_;
    int soundId_ = -1;
    bool away_ = false;
    Rect frame_;
    bool keepAspect_ = false, fullScreen_ = false, visible_ = false, framed_ = false, hasPicture_ = false;
};

}  // namespace vl
