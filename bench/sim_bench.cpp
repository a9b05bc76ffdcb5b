// velinora-sim's speed: a whole playthrough of the never-watches strategy (tens of hours of game
// time) simulated headless. The baseline is real time: the "speedup" counter is the game time the
// play covered over the wall time it took (the target is at least 10,000).
#include <benchmark/benchmark.h>

#include <chrono>

#include "app/velinora-sim/SimGame.h"
#include "app/velinora-sim/SimPlayer.h"

namespace {

void BM_SimPlaythroughNeverWatches(benchmark::State& state) {
    double gameSeconds = 0, wallSeconds = 0;
    bool finished = true;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        sim::SimGameOptions options;
        options.assetsDir = VELINORA_SOURCE_DIR "/assets";
        options.serverDir = VELINORA_SOURCE_DIR "/server";
        options.version2 = state.range(0) == 2;
        sim::SimGame game(options);
        sim::PlayResult result = sim::playThrough(game, sim::PlayerOptions());
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        gameSeconds += result.gameSeconds;
        finished = finished && result.finished;
    }
    if (!finished) state.SkipWithError("the play did not reach the end of the story");
    state.counters["game_hours"] = gameSeconds / 3600 / double(state.iterations());
    state.counters["speedup"] = wallSeconds > 0 ? gameSeconds / wallSeconds : 0;
}
BENCHMARK(BM_SimPlaythroughNeverWatches)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kSecond);

}  // namespace
