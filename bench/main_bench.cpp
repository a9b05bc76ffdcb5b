// One frame of the main screen while the heart gauge refills: the per-frame step (refill, its store
// write, the gauge rebuilt, the countdown label) and, for comparison, the whole headless frame
// around it (timers, actions, drawing into the recording renderer). Target for the step: at most
// 2 % of a 16.7 ms frame (0.33 ms).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "bench/ShippedAssets.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Clock.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/View.h"
#include "engine/services/FileUtils.h"
#include "engine/services/HeadlessAudioEngine.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/Settings.h"
#include "game/bonus/Bonus.h"
#include "game/main/FeverTime.h"
#include "game/main/MainMenuFlow.h"
#include "game/main/MainScene.h"
#include "game/rules/ExpManager.h"
#include "game/rules/HPManager.h"
#include "game/shell/AssetPaths.h"
#include "game/shell/GameState.h"
#include "game/shell/UserData.h"

namespace {

// A built main screen on a fresh store with the shipped assets, its gauge emptied so it refills.
class MainScreenSetup {
  public:
    MainScreenSetup() {
        char pattern[] = "/tmp/velinora_main_bench_XXXXXX";
        if (mkdtemp(pattern)) dir_ = pattern;
        vl::KeyValueStore::getInstance().open(dir_ + "/velinora.db");
        vl::HeadlessAudioEngine::install();
        configureAssets();
        resetGameState();
        ExpManager::getInstance()->createExpTable("");
        UserData::getInstance()->setAppLeaveTime(static_cast<int>(vl::Clock::now()));
        UserData::getInstance()->setPrologueReadedFlag(true);

        auto* director = vl::Director::getInstance();
        director->setView(vl::View::createDesktop("bench"));
        screen_ = MainScene::create();
        vl::Scene* scene = vl::Scene::create();
        scene->addChild(screen_);
        director->runWithScene(scene);
        backend_.frame();
        emptyGauge();
    }
    ~MainScreenSetup() {
        vl::Director::getInstance()->reset();
        vl::KeyValueStore::getInstance().close();
        std::filesystem::remove_all(dir_);
    }

    MainScene* screen() { return screen_; }
    vl::HeadlessBackend& backend() { return backend_; }

    // Keeps the screen in the refilling state for as long as the benchmark runs.
    void keepRefilling() {
        if (HPManager::getInstance()->getRemaingTime() <= 0) emptyGauge();
    }

  private:
    static void configureAssets() { useShippedAssets(); }
    static void emptyGauge() {
        HPManager::getInstance()->setCurrentHP(0);
        HPManager::getInstance()->calcRemaingTime();
    }

    std::string dir_;
    vl::HeadlessBackend backend_;
    MainScene* screen_ = nullptr;
};

void BM_MainSceneFrame(benchmark::State& state) {
    MainScreenSetup setup;
    for (auto _ : state) {
        setup.screen()->update(static_cast<float>(vl::HeadlessBackend::kFrameSeconds));
        setup.keepRefilling();
    }
}
BENCHMARK(BM_MainSceneFrame);

void BM_MainSceneWholeHeadlessFrame(benchmark::State& state) {
    MainScreenSetup setup;
    for (auto _ : state) {
        setup.backend().frame();
        setup.keepRefilling();
    }
}
BENCHMARK(BM_MainSceneWholeHeadlessFrame);

// The same step during a timed fever: the countdown runs, the banner is up and the gauge refills.
// A fever that ran out is granted again, so every measured frame counts one down.
void BM_MainSceneFrameFever(benchmark::State& state) {
    MainScreenSetup setup;
    MainScene* screen = setup.screen();
    screen->showAd();
    if (!screen->getChildByName(MainMenuFlow::kBannerName)) state.SkipWithError("no banner");
    long framesWithMark = 0, frames = 0;
    for (auto _ : state) {
        if (!screen->getFeaverSprite()) {
            Bonus::successBouns(screen, Bonus::kHeartTap2, nullptr, false);
            screen->showFeaverTime();
        }
        framesWithMark += screen->getChildByName(FeverTime::kMarkName) != nullptr;
        ++frames;
        screen->update(static_cast<float>(vl::HeadlessBackend::kFrameSeconds));
        setup.keepRefilling();
    }
    // A benchmark of a fever that is not up would measure the plain frame.
    if (framesWithMark < frames) state.SkipWithError("the fever mark was not up in every frame");
    state.counters["mark_up"] = frames ? double(framesWithMark) / double(frames) : 0;
}
BENCHMARK(BM_MainSceneFrameFever);

}  // namespace
