// Scene stack, lifecycle and the frame's order, driven through the headless harness.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/View.h"
#include "tests/support/Harness.h"

namespace {

using vl::Director;

// Counts and logs how scenes enter and exit as the Director pushes, pops, replaces and ends them,
// and checks the view's design resolution on its own. A call on the stack only asks for a switch;
// the start of the next frame carries it out, so the tests run a frame before they look at the
// result. Scenes whose counts are read after they may have left the stack are held by a RefPtr or
// an explicit retain. The later tests add the application's lifecycle hooks and the frame loop,
// which ends once the last scene is popped.
struct CountingScene : vl::Scene {
    int enters = 0, exits = 0;
    std::vector<std::string>* log = nullptr;
    std::string label;
    void onEnter() override {
        vl::Scene::onEnter();
        ++enters;
        if (log) log->push_back(label + ".enter");
    }
    void onExit() override {
        vl::Scene::onExit();
        ++exits;
        if (log) log->push_back(label + ".exit");
    }
};

// Returns a plain pointer, so a test that reads the scene after it left the stack must hold a
// reference itself. A log passed in must outlive the scene, because leaving the stage writes to it
// too.
CountingScene* makeScene(const std::string& label, std::vector<std::string>* log = nullptr) {
    auto* s = vl::make<CountingScene>();
    s->init();
    s->label = label;
    s->log = log;
    return s;
}

TEST(DesignResolution, NoBorderKeepsTheWholeWidthVisible) {
    // frame width, frame height, expected visible height
    struct Case {
        float w, h, expected;
    } cases[] = {{720, 1280, 1137.7778f}, {1080, 1920, 1137.7778f}, {768, 1024, 853.3333f}};
    for (const Case& c : cases) {
        vl::View view(vl::Size(c.w, c.h));
        // Scales the height by the same factor as the width: 720 / 640 = 1.125 and 1280 / 1.125 =
        // 1137.78. Design and frame then have the same proportions, so NoBorder has nothing to
        // crop and the origin stays at 0.
        float designHeight = c.h / (c.w / 640.0f);
        view.setDesignResolutionSize(640, designHeight, vl::ResolutionPolicy::NoBorder);
        EXPECT_FLOAT_EQ(view.getVisibleSize().width, 640) << c.w << "x" << c.h;
        EXPECT_NEAR(view.getVisibleSize().height, c.expected, 1e-3) << c.w << "x" << c.h;
        EXPECT_NEAR(view.getVisibleOrigin().y, 0, 1e-3);
    }
}

TEST(DesignResolution, FramePixelsMapToDesignUnitsWithYUp) {
    vl::View view(vl::Size(720, 1280));
    view.setDesignResolutionSize(640, 1280 / (720 / 640.0f), vl::ResolutionPolicy::NoBorder);
    // Frame pixels count down from the top, design units up from the bottom. Pixel row 1280
    // therefore becomes y = 0, and row 0 becomes 1280 / 1.125 = 1137.78.
    vl::Vec2 bottomLeft = view.frameToDesign(vl::Vec2(0, 1280));
    vl::Vec2 topRight = view.frameToDesign(vl::Vec2(720, 0));
    EXPECT_NEAR(bottomLeft.x, 0, 1e-3);
    EXPECT_NEAR(bottomLeft.y, 0, 1e-3);
    EXPECT_NEAR(topRight.x, 640, 1e-3);
    EXPECT_NEAR(topRight.y, 1137.7778, 1e-2);
}

TEST(SceneStack, PushExitsTheSceneBelowAndPopEntersItAgain) {
    vltest::Harness h;
    Director* d = Director::getInstance();
    d->setView(vl::View::createDesktop("test"));
    auto* bottom = makeScene("bottom");
    auto* top = makeScene("top");
    vl::RefPtr<CountingScene> keepBottom(bottom), keepTop(top);
    d->runWithScene(bottom);
    h.frame();
    EXPECT_EQ(bottom->enters, 1);

    int bottomTicks = 0;
    // An interval of 0 ticks once in every frame the scene is running.
    bottom->schedule([&](float) { ++bottomTicks; }, 0, "tick");
    d->pushScene(top);
    h.frame();
    EXPECT_EQ(bottom->exits, 1);
    EXPECT_EQ(top->enters, 1);
    // Read after the frame that made the switch, so the comparison covers only the second that
    // follows.
    int ticksWhenPushed = bottomTicks;
    h.step(1.0);
    EXPECT_EQ(bottomTicks, ticksWhenPushed) << "timers of the scene below are paused";

    d->popScene();
    // This one frame both enters the bottom scene again and runs its timers, which is why the tick
    // count has already grown below.
    h.frame();
    EXPECT_EQ(top->exits, 1);
    EXPECT_EQ(bottom->enters, 2) << "popping makes the scene below visible again";
    EXPECT_GT(bottomTicks, ticksWhenPushed);
    EXPECT_EQ(d->getRunningScene(), bottom);
}

TEST(SceneStack, SwitchTakesEffectAtTheStartOfTheNextFrame) {
    // Declared before the harness: its teardown exits the scenes, which still write here.
    std::vector<std::string> log;
    vltest::Harness h;
    Director* d = Director::getInstance();
    d->setView(vl::View::createDesktop("test"));
    auto* first = makeScene("first", &log);
    d->runWithScene(first);
    h.frame();
    auto* second = makeScene("second", &log);
    vl::RefPtr<CountingScene> keepSecond(second);
    // The replacement is asked for from inside a timer, in the middle of a frame. The running
    // scene must still be the first one when replaceScene returns, or the rest of the frame would
    // work on a scene that has already left.
    first->scheduleOnce(
        [&](float) {
            log.push_back("timer.replace");
            d->replaceScene(second);
            log.push_back(d->getRunningScene() == first ? "still-first" : "switched-early");
        },
        0.5f, "switch");
    // Scheduled before the scene is on the stage, so it waits. Its first tick comes after
    // "second.enter" in the same frame, which shows that the switch precedes the timers.
    second->schedule([&](float) { log.push_back("second.tick"); }, 0, "tick");
    h.step(0.5);
    EXPECT_EQ(log, (std::vector<std::string>{"first.enter", "timer.replace", "still-first"}));
    h.frame();
    EXPECT_EQ(log, (std::vector<std::string>{"first.enter", "timer.replace", "still-first", "first.exit",
                                             "second.enter", "second.tick"}));
}

TEST(SceneStack, PopThenPushInOneHandlerReplacesTheTopOnly) {
    vltest::Harness h;
    Director* d = Director::getInstance();
    d->setView(vl::View::createDesktop("test"));
    auto* main = makeScene("main");
    auto* memories = makeScene("memories");
    auto* story = makeScene("story");
    vl::RefPtr<CountingScene> k1(main), k2(memories), k3(story);
    d->runWithScene(main);
    h.frame();
    d->pushScene(memories);
    h.frame();
    d->popScene();
    // Both requests fall between two frames and are settled together: memories leaves, story takes
    // its place, and main is not entered on the way. The stack then holds main and story, hence
    // the size of 2.
    d->pushScene(story);
    h.frame();
    EXPECT_EQ(d->getSceneStackSize(), 2u);
    EXPECT_EQ(d->getRunningScene(), story);
    EXPECT_EQ(main->enters, 1) << "the main screen stays below and is not shown in between";
    EXPECT_EQ(memories->exits, 1);
    d->popScene();
    h.frame();
    EXPECT_EQ(main->enters, 2);
}

// A screen with two ways out taken in one frame, or one taken after it pushed another screen,
// must not pop what lies below or above it.
TEST(SceneStack, AScenePopsItselfOnlyOnceAndOnlyWhileOnTop) {
    vltest::Harness h;
    Director* d = Director::getInstance();
    d->setView(vl::View::createDesktop("test"));
    auto* main = makeScene("main");
    auto* bonus = makeScene("bonus");
    auto* page = makeScene("page");
    vl::RefPtr<CountingScene> k1(main), k2(bonus), k3(page);
    d->runWithScene(main);
    d->pushScene(bonus);
    h.frame();

    // The result says whether the pop was accepted. The bonus scene goes on running until the next
    // frame, so the second call must be refused because of the pending pop. If it were obeyed,
    // main would go too and the run would end.
    EXPECT_TRUE(d->popScene(*bonus));
    EXPECT_FALSE(d->popScene(*bonus)) << "a second way out in the same frame";
    h.frame();
    EXPECT_EQ(d->getSceneStackSize(), 1u);
    EXPECT_FALSE(d->isEnding());

    d->pushScene(bonus);
    h.frame();
    d->pushScene(page);
    // The page has only been asked for and is not running yet, but it already counts as the top of
    // the stack.
    EXPECT_FALSE(d->popScene(*bonus)) << "covered by the page it just pushed";
    h.frame();
    EXPECT_EQ(d->getRunningScene(), page);
    EXPECT_TRUE(d->popScene(*page));
    h.frame();
    EXPECT_TRUE(d->popScene(*bonus)) << "on top again: nothing left over from the refusal";
    h.frame();
    EXPECT_EQ(d->getRunningScene(), main);
}

TEST(SceneStack, PoppingTheLastSceneEndsTheRun) {
    vltest::Harness h;
    Director* d = Director::getInstance();
    d->setView(vl::View::createDesktop("test"));
    auto* only = makeScene("only");
    vl::RefPtr<CountingScene> keep(only);
    d->runWithScene(only);
    h.frame();
    d->popScene();
    // The pop leaves the stack empty, and this frame turns that into the end of the run. The scene
    // still gets its one exit.
    h.frame();
    EXPECT_TRUE(d->hasEnded());
    EXPECT_EQ(only->exits, 1);
    EXPECT_EQ(d->getRunningScene(), nullptr);
}

// Records the lifecycle hooks, and whether the end had been declared when the departure ran.
struct HookLog : vl::Application {
    std::vector<std::string> hooks;
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {
        // Read at the moment the hook runs. The expected text is plain "background", so the app
        // must leave before the end is declared, while its hook still sees a live run.
        hooks.push_back(Director::getInstance()->isEnding() ? "background after end" : "background");
    }
    void applicationWillEnterForeground() override { hooks.push_back("foreground"); }
};

TEST(SceneStack, AnOrderlyEndLeavesForTheBackgroundOnceIfTheAppIsInTheForeground) {
    // what happens before the end, how the end is asked for, the hooks called in all
    struct Case {
        const char* before;  // "" | "background" | "away and back"
        const char* how;     // "end" | "end twice" | "pop the last scene"
        std::vector<std::string> hooks;
    } cases[] = {
        {"", "end", {"background"}},
        {"", "end twice", {"background"}},
        {"", "pop the last scene", {"background"}},
        {"background", "end", {"background"}},
        {"away and back", "end", {"background", "foreground", "background"}},
    };
    // An app in the foreground gets one departure on its way out, and an app already away gets no
    // second one. After "away and back" it is in the foreground again, so the end adds a third
    // hook to the two from before.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " / " + c.how);
        vltest::Harness h;
        HookLog app;
        Director* d = Director::getInstance();
        d->setView(vl::View::createDesktop("test"));
        d->runWithScene(makeScene("only"));
        h.frame();
        // Copied into strings so that the comparisons below look at the text; comparing the
        // table's char pointers would compare addresses.
        const std::string before = c.before, how = c.how;
        if (before != "") {
            app.enterBackground();
            app.enterBackground();  // a second report of the same move changes nothing
        }
        if (before == "away and back") app.enterForeground();
        if (how == "pop the last scene") {
            d->popScene();
        } else {
            d->end();
            // Asks again before any frame has acted on the first request; the departure must still
            // be reported once.
            if (how == "end twice") d->end();
        }
        h.frame();
        EXPECT_TRUE(d->hasEnded());
        EXPECT_EQ(app.hooks, c.hooks);
    }
}

// The headless run loop a tool drives: launch, then frames until the game ends the run.
TEST(FrameLoop, HeadlessRunLaunchesTheAppAndFramesUntilTheLastSceneIsPopped) {
    struct OneScreen : HookLog {
        CountingScene* scene = nullptr;
        bool applicationDidFinishLaunching() override {
            scene = makeScene("only");
            // The scene is popped before the test reads its exit count, so this reference keeps it
            // alive until the release at the end of the test.
            scene->retain();
            Director::getInstance()->runWithScene(scene);
            return true;
        }
    };
    vltest::Harness h;
    OneScreen app;
    Director* d = Director::getInstance();
    // Set before the run starts, when there is no scene yet, so the timer belongs to the app. Its
    // pop after half a second empties the stack, which is what lets run() return, so less than 0.5
    // s cannot have passed.
    d->getScheduler()->schedule([d](float) { d->popScene(); }, &app, 0, 0, 0.5f, false, "end");
    EXPECT_EQ(h.run(app), 0);
    EXPECT_TRUE(d->hasEnded());
    ASSERT_NE(d->getView(), nullptr) << "a view is made when the game made none";
    EXPECT_EQ(app.scene->exits, 1);
    EXPECT_GE(h.elapsed(), 0.5);
    app.scene->release();
}

TEST(FrameLoop, StoppedLoopRunsNoFramesUntilRestarted) {
    vltest::Harness h;
    Director* d = Director::getInstance();
    d->setView(vl::View::createDesktop("test"));
    auto* scene = makeScene("s");
    d->runWithScene(scene);
    h.frame();
    int ticks = 0;
    scene->schedule([&](float) { ++ticks; }, 0, "tick");
    d->stopAnimation();
    h.step(1.0);
    EXPECT_EQ(ticks, 0);
    d->startAnimation();
    // Three frames give exactly three ticks: the second spent stopped is not made up for
    // afterwards.
    h.frames(3);
    EXPECT_EQ(ticks, 3);
}

}  // namespace
