// What a desktop frame costs when SDL's software renderer draws the real screens off-screen into the
// 720 x 1280 phone frame, against the floor: one whole frame copied (BM_FrameCopy). Run them in one
// process so the ratio compares like with like:
//   velinora_bench --benchmark_filter='Sdl|FrameCopy'
// Each figure is the wall time of one whole frame: timers, actions, drawing and the end of the frame.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "bench/ShippedAssets.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Action.h"
#include "engine/core/Clock.h"
#include "engine/core/Director.h"
#include "engine/core/Event.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scene.h"
#include "engine/core/View.h"
#include "engine/services/FileUtils.h"
#include "engine/services/HttpClient.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/ScriptedHttpTransport.h"
#include "engine/services/Settings.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayerColor.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/VideoPlayer.h"
#include "game/ads/AdManager.h"
#include "game/main/MainScene.h"
#include "game/rules/ExpManager.h"
#include "game/rules/HPManager.h"
#include "game/shell/AppInfo.h"
#include "game/shell/AssetPaths.h"
#include "game/shell/SplashScene.h"
#include "game/shell/UserData.h"
#include "game/story/StoryScene.h"

namespace {

constexpr int kFrameWidth = 720, kFrameHeight = 1280;
constexpr float kDesignWidth = 640;
// A player taps about six times a second.
constexpr int kFramesPerTap = 10;
const char* const kServerBase = "http://bench.invalid";

// A fresh store, the shipped assets and an off-screen SDL backend with the game's design size.
class SdlScreenSetup {
  public:
    SdlScreenSetup() {
        char pattern[] = "/tmp/velinora_sdl_bench_XXXXXX";
        if (mkdtemp(pattern)) dir_ = pattern;
        vl::KeyValueStore::getInstance().open(dir_ + "/velinora.db");
        configureAssets();
        network_ = std::make_shared<vl::ScriptedHttpTransport>();
        vl::HttpClient::getInstance().setTransport(network_);
        ExpManager::getInstance()->reset();
        ExpManager::getInstance()->createExpTable("");
        HPManager::getInstance()->reset();
        UserData::getInstance()->setAppLeaveTime(static_cast<int>(vl::Clock::now()));
        UserData::getInstance()->setPrologueReadedFlag(true);

        vl::SdlBackendOptions options;
        options.frame = vl::Size(kFrameWidth, kFrameHeight);
        options.offscreen = true;
        backend_ = std::make_unique<vl::SdlBackend>(options);
        auto* director = vl::Director::getInstance();
        director->setView(vl::View::createDesktop("bench"));
        director->getView()->setDesignResolutionSize(
            kDesignWidth, kFrameHeight / (kFrameWidth / kDesignWidth), vl::ResolutionPolicy::NoBorder);
    }
    ~SdlScreenSetup() {
        backend_.reset();
        vl::HttpClient::getInstance().setTransport(nullptr);
        vl::KeyValueStore::getInstance().close();
        std::filesystem::remove_all(dir_);
    }

    bool ok() const { return backend_->ok(); }
    vl::SdlBackend& backend() { return *backend_; }
    vl::ScriptedHttpTransport& network() { return *network_; }

    void run(vl::Scene* scene, int warmUpFrames) {
        vl::Director::getInstance()->runWithScene(scene);
        for (int i = 0; i < warmUpFrames; ++i) backend_->frame();
    }

  private:
    static void configureAssets() {
        useShippedAssets();
        vl::Settings::getInstance().set("server_base", kServerBase);
    }

    std::string dir_;
    std::shared_ptr<vl::ScriptedHttpTransport> network_;
    std::unique_ptr<vl::SdlBackend> backend_;
};

// A touch down and up on the tap button, through the dispatcher as the mouse would give it.
void tapOnce(MainScene* screen) {
    vl::Rect box = screen->getTapSprite()->getWorldBoundingBox();
    auto* director = vl::Director::getInstance();
    vl::RefPtr<vl::Touch> touch = vl::make<vl::Touch>(0, vl::Vec2(box.getMidX(), box.getMidY()));
    director->getEventDispatcher()->dispatchTouchBegan(touch.get(), director->getRunningScene());
    director->getEventDispatcher()->dispatchTouchEnded(touch.get());
}

// Keeps the tapping going: the gauge never empties and no story is released.
void keepTapping() {
    HPManager* hp = HPManager::getInstance();
    if (hp->getCurrentHP() < hp->getMaxHP() / 2) hp->setCurrentHP(hp->getMaxHP());
    ExpManager::getInstance()->setCurrentExp(0);
}

// Modes of a main-screen frame: idle, tapping, and idle with every frame drawn whole (what a frame
// costs when everything on it changes). Players: on a first launch the first tutorial's veil is
// over the screen; a returning player has seen every tutorial.
enum Mode { kIdle, kTapping, kIdleDrawnWhole };
enum Player { kFirstLaunch, kReturning };

void BM_SdlMainScreenFrame(benchmark::State& state) {
    const auto mode = static_cast<Mode>(state.range(0));
    const auto player = static_cast<Player>(state.range(1));
    const bool tapping = mode == kTapping;
    SdlScreenSetup setup;
    if (!setup.ok()) {
        state.SkipWithError(setup.backend().error().c_str());
        return;
    }
    if (player == kReturning) {
        UserData* user = UserData::getInstance();
        user->setTutorial1EndFlag(true);
        user->setTutorial2EndFlag(true);
        user->setTutorial3EndFlag(true);
        user->setTutorial4EndFlag(true);
        user->setTutorial5EndFlag(true);
    }
    MainScene* screen = MainScene::create();
    vl::Scene* scene = vl::Scene::create();
    scene->addChild(screen);
    setup.run(scene, 60);
    long frame = 0;
    for (auto _ : state) {
        if (tapping && ++frame % kFramesPerTap == 0) {
            keepTapping();
            tapOnce(screen);
        }
        if (mode == kIdleDrawnWhole) setup.backend().renderer().redrawAll();
        setup.backend().frame();
    }
    std::string label = mode == kIdle ? "idle" : tapping ? "tapping" : "idle, drawn whole";
    state.SetLabel(label + (player == kFirstLaunch ? ", first launch" : ", returning player"));
}
BENCHMARK(BM_SdlMainScreenFrame)
    // A tap after the first second takes the tutorial away, so only the returning player taps.
    ->Args({kIdle, kFirstLaunch})
    ->Args({kIdleDrawnWhole, kFirstLaunch})
    ->Args({kIdle, kReturning})
    ->Args({kTapping, kReturning})
    ->Args({kIdleDrawnWhole, kReturning})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The story player on the prologue's first page, once the page is typed out.
void BM_SdlStoryPlayerFrame(benchmark::State& state) {
    SdlScreenSetup setup;
    if (!setup.ok()) {
        state.SkipWithError(setup.backend().error().c_str());
        return;
    }
    vl::Scene* scene = vl::Scene::create();
    scene->addChild(StoryScene::createWithChapter(0, 1));
    setup.run(scene, 600);
    const bool whole = state.range(0) != 0;
    for (auto _ : state) {
        if (whole) setup.backend().renderer().redrawAll();
        setup.backend().frame();
    }
    state.SetLabel(whole ? "drawn whole" : "");
}
BENCHMARK(BM_SdlStoryPlayerFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The splash while its documents are on the way (they never arrive here).
void BM_SdlSplashFrame(benchmark::State& state) {
    SdlScreenSetup setup;
    if (!setup.ok()) {
        state.SkipWithError(setup.backend().error().c_str());
        return;
    }
    for (const char* path : {SplashScene::kExpTablePath, SplashScene::kExpTable2Path})
        setup.network().never(std::string(kServerBase) + path);
    setup.network().never(AdManager::adInfoUrl());
    setup.network().never(AppInfo::appInfoUrl());
    setup.run(SplashScene::create(), 30);
    const bool whole = state.range(0) != 0;
    for (auto _ : state) {
        if (whole) setup.backend().renderer().redrawAll();
        setup.backend().frame();
    }
    state.SetLabel(whole ? "drawn whole" : "");
}
BENCHMARK(BM_SdlSplashFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

std::string serverDocument(const std::string& path) {
    std::ifstream in(std::string(VELINORA_SOURCE_DIR) + "/server" + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool mainScreenOnTop() {
    vl::Scene* scene = vl::Director::getInstance()->getRunningScene();
    if (!scene) return false;
    for (vl::Node* child : scene->getChildren())
        if (dynamic_cast<MainScene*>(child)) return true;
    return false;
}

// The first 5 s of a run, paced at 60 frames a second as a window runs them: the splash, its
// documents answered at 0.5 s, the switch to the main screen at the 2 s poll and the main screen
// after it. The time reported is the longest frame; "switch_ms" is the longest of the frame that
// switched and the one after it.
void BM_SdlSplashToMainScreen(benchmark::State& state) {
    constexpr int kFrames = 300;
    double switchSeconds = 0;
    for (auto _ : state) {
        SdlScreenSetup setup;
        if (!setup.ok()) {
            state.SkipWithError(setup.backend().error().c_str());
            return;
        }
        double answerAt = vl::Clock::nowPrecise() + 0.5;
        for (const char* path : {SplashScene::kExpTablePath, SplashScene::kExpTable2Path})
            setup.network().respondAt(std::string(kServerBase) + path, answerAt, 200, serverDocument(path));
        setup.network().respondAt(AdManager::adInfoUrl(), answerAt, 200,
                                  serverDocument("/velinora/and/adinfo.json"));
        setup.network().respondAt(AppInfo::appInfoUrl(), answerAt, 200,
                                  serverDocument("/velinora/and/appinfo.json"));
        double longest = 0;
        int switchedAt = -1;
        switchSeconds = 0;
        auto start = std::chrono::steady_clock::now();
        vl::Director::getInstance()->runWithScene(SplashScene::create());
        for (int i = 0; i < kFrames; ++i) {
            auto before = std::chrono::steady_clock::now();
            setup.backend().frame();
            double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
            if (i == 0) spent += std::chrono::duration<double>(before - start).count();  // the splash's build
            longest = std::max(longest, spent);
            if (switchedAt < 0 && mainScreenOnTop()) switchedAt = i;
            if (switchedAt >= 0 && i <= switchedAt + 1) switchSeconds = std::max(switchSeconds, spent);
            std::this_thread::sleep_until(start + std::chrono::microseconds(16667 * (i + 1)));
        }
        if (switchedAt < 0) state.SkipWithError("the main screen did not come up");
        state.SetIterationTime(longest);
    }
    state.counters["switch_ms"] = switchSeconds * 1000;
}
BENCHMARK(BM_SdlSplashToMainScreen)
    ->Iterations(1)
    ->Repetitions(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The story player on the prologue's first page with an effect pulsing over it as a script's
// "pulse" makes it, between its low and its peak scale, for as long as the benchmark runs.
void BM_SdlStoryEffectPulse(benchmark::State& state) {
    SdlScreenSetup setup;
    if (!setup.ok()) {
        state.SkipWithError(setup.backend().error().c_str());
        return;
    }
    vl::Scene* scene = vl::Scene::create();
    scene->addChild(StoryScene::createWithChapter(0, 1));
    setup.run(scene, 600);
    auto* effect = vl::Sprite::create("story_c1_2.png");
    const vl::Size pixels = effect->getContentSize();
    effect->setContentSize(
        vl::Size(pixels.width / StoryScene::kEffectPeakScale, pixels.height / StoryScene::kEffectPeakScale));
    effect->setPosition(320, 610);
    effect->setScale(StoryScene::kEffectLowScale);
    scene->addChild(effect);
    effect->runAction(vl::RepeatForever::create(
        vl::Sequence::create({vl::ScaleTo::create(0.3f, StoryScene::kEffectPeakScale),
                              vl::ScaleTo::create(0.3f, StoryScene::kEffectLowScale)})));
    for (auto _ : state) setup.backend().frame();
    state.counters["scaled_copies"] = double(setup.backend().renderer().cachedScaledCount());
    state.counters["redrawn_px"] = double(setup.backend().renderer().redrawnPixels());
}
BENCHMARK(BM_SdlStoryEffectPulse)->Unit(benchmark::kMillisecond)->UseRealTime();

// A story movie as the story player shows it: white over the whole window and the movie over it,
// keeping its aspect, the skip button on top. Paced at 60 frames a second as the window runs it;
// the time reported is the mean frame, "max_ms" the longest one while it plays. It starts again
// when it ends: "start_ms" is the longest frame that opened the movie (file, decoder, sound track).
void BM_SdlMoviePlaying(benchmark::State& state) {
    SdlScreenSetup setup;
    if (!setup.ok()) {
        state.SkipWithError(setup.backend().error().c_str());
        return;
    }
    vl::Scene* scene = vl::Scene::create();
    const vl::Size win = vl::Director::getInstance()->getVisibleSize();
    auto* cover = vl::LayerColor::create(vl::Color4B(255, 255, 255, 255), win.width, win.height);
    scene->addChild(cover);
    vl::VideoPlayer* player = vl::VideoPlayer::create();
    player->setAnchorPoint(vl::Vec2(0.5f, 0.5f));
    player->setContentSize(win);
    player->setPosition(win.width / 2, win.height / 2);
    player->setKeepAspectRatioEnabled(true);
    player->setFileName("movie/story_movie_1.mp4");
    bool started = false;
    player->addEventListener([&started](vl::Ref* sender, vl::VideoPlayer::EventType event) {
        if (event != vl::VideoPlayer::EventType::COMPLETED) return;
        static_cast<vl::VideoPlayer*>(sender)->play();
        started = true;
    });
    scene->addChild(player);
    auto* skip = vl::Label::createWithTTF("Skip >>", "hiragino_std_w5.otf", 25);
    skip->setPosition(60, win.height - 30);
    scene->addChild(skip);
    player->play();
    setup.run(scene, 30);
    double longest = 0, longestStart = 0;
    for (auto _ : state) {
        auto before = std::chrono::steady_clock::now();
        started = false;
        setup.backend().frame();
        double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
        (started ? longestStart : longest) = std::max(started ? longestStart : longest, spent);
        state.SetIterationTime(spent);
        std::this_thread::sleep_until(before + std::chrono::microseconds(16667));
    }
    state.counters["max_ms"] = longest * 1000;
    state.counters["start_ms"] = longestStart * 1000;
}
BENCHMARK(BM_SdlMoviePlaying)->Iterations(600)->UseManualTime()->Unit(benchmark::kMillisecond);

// Many still nodes between two that change every frame, one drawn under them all and one over
// them, so both ends of the draw list change: what matching this frame's draws to the last
// frame's costs as the scene grows. Sprites: the two ends move. Labels: N still labels, and the
// two ends show a new number every frame.
enum CountKind { kSprites, kLabels };

vl::Node* countNode(CountKind kind, int i) {
    if (kind == kSprites) return vl::Sprite::create("icon_twice_03.png");
    return vl::Label::createWithTTF(std::to_string(i), "hiragino_std_w5.otf", 20);
}

void BM_SdlNodeCount(benchmark::State& state, CountKind kind) {
    const int count = int(state.range(0));
    SdlScreenSetup setup;
    if (!setup.ok()) {
        state.SkipWithError(setup.backend().error().c_str());
        return;
    }
    vl::Scene* scene = vl::Scene::create();
    vl::Node* under = countNode(kind, -1);
    scene->addChild(under);
    for (int i = 0; i < count; ++i) {
        vl::Node* still = countNode(kind, i);
        // Spread over the frame, small enough that they overlap little even at 4,000.
        still->setScale(0.3f);
        still->setPosition(vl::Vec2(float(20 + (i * 37) % 600), float(40 + (i * 53) % 1000)));
        scene->addChild(still);
    }
    vl::Node* over = countNode(kind, -2);
    scene->addChild(over);
    setup.run(scene, 30);
    long frame = 0;
    for (auto _ : state) {
        ++frame;
        if (kind == kSprites) {
            under->setPosition(vl::Vec2(float(100 + frame % 200), 300));
            over->setPosition(vl::Vec2(float(300 + frame % 200), 700));
        } else {
            static_cast<vl::Label*>(under)->setString(std::to_string(frame));
            static_cast<vl::Label*>(over)->setString(std::to_string(frame + 1));
        }
        setup.backend().frame();
    }
    state.counters["redrawn_px"] = double(setup.backend().renderer().redrawnPixels());
}
BENCHMARK_CAPTURE(BM_SdlNodeCount, sprites_moving, kSprites)
    ->Arg(10)
    ->Arg(1000)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_SdlNodeCount, labels_changing, kLabels)
    ->Arg(10)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The floor: one opaque frame-sized texture copied into the frame, as the software renderer copies it.
void BM_FrameCopy(benchmark::State& state) {
    SdlScreenSetup setup;
    if (!setup.ok()) {
        state.SkipWithError(setup.backend().error().c_str());
        return;
    }
    SDL_Renderer* renderer = setup.backend().renderer().sdl();
    SDL_Texture* target = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                            kFrameWidth, kFrameHeight);
    SDL_Surface* picture =
        SDL_CreateRGBSurfaceWithFormat(0, kFrameWidth, kFrameHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(picture, nullptr, SDL_MapRGBA(picture->format, 40, 80, 120, 255));
    SDL_Texture* source = SDL_CreateTextureFromSurface(renderer, picture);
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_SetRenderTarget(renderer, target);
    for (auto _ : state) {
        SDL_RenderCopy(renderer, source, nullptr, nullptr);
        SDL_RenderFlush(renderer);
    }
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_DestroyTexture(source);
    SDL_FreeSurface(picture);
    SDL_DestroyTexture(target);
}
BENCHMARK(BM_FrameCopy)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
