#pragma once
// Sound playback. The game talks to AudioEngine::getInstance(); a backend (headless for tests and
// tools, SDL2_mixer for the window) implements it and is installed with setBackend(). The program
// names the engine to fall back to with setDefault().
//
// What every backend promises:
// - play2d takes an asset name (a backend that reads it resolves it through FileUtils) and returns
//   a new id (positive, never reused during the run), or kInvalidId when the sound cannot start.
// - The finish callback gets the id and the name as given to play2d.
// - An id is valid from play2d until the sound is stopped or ends by itself; then getState gives
//   Invalid and calls with the id do nothing.
// - A finish callback runs when a sound ends by itself (not when it is stopped), on the main
//   thread, after which the id is invalid. A looping sound never ends by itself.
// - Volumes are clamped to [0, 1].
// All calls come from the main thread.
#include <functional>
#include <memory>
#include <string>

namespace vl {

enum class AudioState { Invalid, Playing, Paused };

using AudioFinishCallback = std::function<void(int id, const std::string& file)>;

class AudioEngine {
  public:
    static constexpr int kInvalidId = -1;

    using Maker = std::function<std::unique_ptr<AudioEngine>()>;

    // The installed backend (the default until another is set). Do not keep the reference across
    // setBackend().
    static AudioEngine& getInstance();
    // Replaces the backend; nullptr installs a fresh default.
    static void setBackend(std::unique_ptr<AudioEngine> backend);
    // What setBackend(nullptr) installs, installed now as well; the program calls it once at start.
    // With none (or an empty maker) no sound can start: play2d answers kInvalidId.
    static void setDefault(Maker make);
    // The volume the game plays its music at (0 while the player has sound off), clamped to [0, 1];
    // 1 until set. Sound that goes with the music, such as a movie's sound track, follows it. Kept
    // across setBackend().
    static void setMusicVolume(float volume);
    static float getMusicVolume();

    virtual ~AudioEngine() = default;

    virtual int play2d(const std::string& file, bool loop = false, float volume = 1.0f) = 0;
    virtual void stop(int id) = 0;
    virtual void stopAll() = 0;
    virtual void pause(int id) = 0;
    virtual void resume(int id) = 0;
    virtual void pauseAll() = 0;
    virtual void resumeAll() = 0;
    virtual void setVolume(int id, float volume) = 0;
    virtual void setFinishCallback(int id, AudioFinishCallback callback) = 0;
    virtual AudioState getState(int id) const = 0;
    // Loads `file` ahead of its first play2d, so that play starts without delay.
    virtual void preload(const std::string& file) = 0;
};

}  // namespace vl
