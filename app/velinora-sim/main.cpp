// velinora-sim: `velinora-sim --help` lists the flags.
#include <chrono>
#include <cstdio>

#include "app/velinora-sim/SimPlayer.h"

int main() {
    sim::SimGameOptions options;
    options.sourceDir = VELINORA_SIM_SOURCE_DIR;
    auto t0 = std::chrono::steady_clock::now();
    sim::SimGame game(options);
    sim::PlayerOptions player;
    sim::PlayResult r = sim::playThrough(
        game, player, [](double t, int c) { std::fprintf(stderr, "\r%.1f h chapter %d", t / 3600, c + 1); });
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf(
        "\n%s finished=%d game %.1f h wall %.2f s frames %d stories %zu screens %d anims %zu ending %d staff "
        "%d errors %d\n",
        r.stoppedBecause.c_str(), r.finished, r.gameSeconds / 3600, wall, r.frames, r.storiesReleased.size(),
        r.storyScreens, r.releaseAnimations.size(), r.endingShown, r.staffRollOpens, game.errorCount());
    for (auto& c : r.chapters)
        std::printf("ch %d %.0f s taps %d hearts %d waits %d %.0f s\n", c.chapter, c.gameSeconds, c.taps,
                    c.heartsSpent, c.waits, c.waitSeconds);
    for (auto& p : r.storiesReleased) std::printf("%d-%d ", p.first, p.second);
    for (int c : r.releaseAnimations) std::printf("anim %d ", c);
    return 0;
}
