#pragma once
// A scripted player who plays the whole story: taps and holds the tap button, reads every story
// (tapping through its pages, skipping its movies, tapping the ending's last picture), closes the
// share offer, and when the gauge is empty watches the offered video or leaves the app until the
// gauge is full, as its strategy says. It keeps per-chapter figures and what it saw on the way.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/velinora-sim/SimGame.h"

namespace sim {

enum class Strategy {
    NeverWatches,   // waits, away from the app, until the gauge is full
    WatchesVideos,  // watches every video the game offers; waits when none is offered
    Casual,         // plays a few short sessions a day and is away in between
};
const char* strategyName(Strategy strategy);
bool strategyFromName(const std::string& name, Strategy& out);

struct PlayerOptions {
    Strategy strategy = Strategy::NeverWatches;
    int tapFrames = 12;        // frames between two taps (5 taps a second)
    int holdEvery = 25;        // one press in this many is held
    double holdSeconds = 3.2;  // a held press: automatic taps at 1.5, 2, 2.5 and 3 s, one at the release
    double casualSessionMinutes = 10;
    std::vector<double> casualSessionHours = {7.5, 12.5, 21.0};  // when a casual player opens the app (UTC)
    double giveUpAfterDays = 120;                                // a play that is not over by then stops
};

struct ChapterStats {
    int chapter = 0;
    double startSeconds = 0;  // game time when the chapter became current
    double gameSeconds = 0;   // game time to finish it
    int taps = 0;             // taps the game counted
    int heartsSpent = 0;
    int videosWatched = 0;
    int waits = 0;  // times the player was away with an empty gauge
    double waitSeconds = 0;
};

struct ExpPoint {
    double gameSeconds;
    double totalExp;  // exp of every finished chapter plus the current one's
};

struct PlayResult {
    bool finished = false;  // the story ended and the player is back on the main screen
    bool version2 = false;  // the rules in force at the end ("app_version_2")
    std::string stoppedBecause;
    double gameSeconds = 0;
    std::vector<ChapterStats> chapters;
    std::vector<ExpPoint> expOverTime;
    // What the player saw.
    std::vector<std::pair<int, int>> storiesOpened;  // (chapter, story) of each story player, in order
    std::vector<std::pair<int, int>>
        storiesReleased;                 // (chapter, story) whose release was reported, in order
    int storyScreens = 0;                // story player screens opened
    std::vector<int> releaseAnimations;  // chapters whose memories release animation played
    bool endingShown = false;
    int staffRollOpens = 0;
    std::vector<std::string> statusNotIdle;  // a main screen back from a release with Status not 0
    int frames = 0;
};

// Called now and then with the game time and the chapter being played.
using Progress = std::function<void(double gameSeconds, int chapter)>;

PlayResult playThrough(SimGame& game, const PlayerOptions& options, const Progress& progress = {});

}  // namespace sim
