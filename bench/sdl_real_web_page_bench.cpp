// A real web page in a real window: a 640 x 1000 page whose CSS animation changes it at every
// frame, drawn by WebKitGTK and copied into the window's frame. Wall time of the game's frame and
// the CPU of the game's whole process tree (the web processes included), at 60 frames a second.
// Needs an X display (DISPLAY, an Xvfb will do); the opaque page, then a translucent one:
//   xvfb-run -s '-screen 0 1080x1600x24' velinora_bench --benchmark_filter='RealWebPage|FrameCopy'
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/View.h"
#include "engine/ui/WebView.h"

namespace {

std::string animatedPage(bool translucent) {
    const std::string background = translucent ? "rgba(255,255,255,0.5)" : "rgb(250,240,245)";
    return "<!DOCTYPE html><html><body style='margin:0;height:1000px;background:" + background +
           "'><style>@keyframes move{from{transform:translateX(0)}to{transform:translateX(500px)}}"
           "div{width:140px;height:140px;background:rgba(229,102,143,0.8);border-radius:20px;"
           "animation:move 2s linear infinite alternate}</style>"
           "<div></div><div style='animation-delay:-1s'></div><div style='animation-delay:-0.5s'></div>"
           "</body></html>";
}

// Clock ticks of the process and its descendants (the web processes) so far.
long treeTicks() {
    std::map<int, std::pair<int, long>> processes;  // pid -> (parent, ticks)
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        size_t close = line.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 2));
        std::string field;
        char state = 0;
        int parent = 0;
        long utime = 0, stime = 0;
        rest >> state >> parent;
        for (int i = 0; i < 9; ++i) rest >> field;
        rest >> utime >> stime;
        processes[std::atoi(line.c_str())] = {parent, utime + stime};
    }
    long sum = 0;
    for (const auto& [pid, process] : processes) {
        int up = pid;
        for (int hops = 0; hops < 8 && up > 1; ++hops) {
            if (up == getpid()) {
                sum += process.second;
                break;
            }
            auto it = processes.find(up);
            if (it == processes.end()) break;
            up = it->second.first;
        }
    }
    return sum;
}

void BM_SdlRealWebPageAnimated(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("needs an X display (DISPLAY)");
        return;
    }
    // An off-screen benchmark before this one in the process left SDL on its offscreen driver.
    setenv("SDL_VIDEODRIVER", "x11", 1);
    vl::SdlBackendOptions options;
    options.frame = vl::Size(720, 1280);
    options.webPages = vl::SdlBackendOptions::WebPages::Real;
    auto backend = std::make_unique<vl::SdlBackend>(options);
    if (!backend->ok() || !backend->openWebPages()) {
        state.SkipWithError(backend->ok() ? "no real web pages here" : backend->error().c_str());
        return;
    }
    auto* director = vl::Director::getInstance();
    director->setView(vl::View::createDesktop("bench"));
    director->getView()->setDesignResolutionSize(640, 1136, vl::ResolutionPolicy::NoBorder);
    vl::Scene* scene = vl::Scene::create();
    director->runWithScene(scene);
    auto* page = vl::WebView::create();
    page->setContentSize(vl::Size(640, 1000));
    page->setPosition(vl::Vec2(0, 68));
    page->loadHTMLString(animatedPage(state.range(0) != 0), "http://127.0.0.1/");
    scene->addChild(page);
    backend->settleWebPages(30);

    using Clock = std::chrono::steady_clock;
    const auto frameInterval = std::chrono::microseconds(16667);
    const long ticks0 = treeTicks();
    const auto start = Clock::now();
    auto next = start;
    for (auto _ : state) {
        auto begin = Clock::now();
        backend->frame();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - begin).count());
        next += frameInterval;
        std::this_thread::sleep_until(next);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.counters["cores"] = double(treeTicks() - ticks0) / double(sysconf(_SC_CLK_TCK)) / seconds;
    state.SetLabel(state.range(0) ? "translucent" : "opaque");
    backend.reset();
    unsetenv("SDL_VIDEODRIVER");
}
BENCHMARK(BM_SdlRealWebPageAnimated)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(300)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
