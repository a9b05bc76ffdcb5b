// Timers on the virtual clock: first call after the delay, repeat N gives N + 1 calls, pausing.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "tests/support/Harness.h"

namespace {

// Runs one frame so that the scene has entered before the caller schedules anything on it. Time
// measured from the return therefore does not include the switch.
vl::Scene* runScene(vltest::Harness& h) {
    auto* d = vl::Director::getInstance();
    d->setView(vl::View::createDesktop("test"));
    auto* scene = vl::Scene::create();
    d->runWithScene(scene);
    h.frame();
    return scene;
}

TEST(Scheduler, DelayedRepeatingTimerFiresAtEachWholeSecond) {
    vltest::Harness h;
    vl::Scene* scene = runScene(h);
    double start = h.elapsed();
    std::vector<double> calls;
    // Interval 1, repeat 15, delay 2: the calls fall at 2, 3 and so on up to 17 seconds, well
    // within the 30 stepped.
    scene->schedule([&](float) { calls.push_back(h.elapsed() - start); }, 1.0f, 15, 2.0f, "t");
    h.step(30);
    ASSERT_EQ(calls.size(), 16u);
    for (size_t i = 0; i < calls.size(); ++i) EXPECT_NEAR(calls[i], 2.0 + i, 1e-6) << "call " << i;
}

TEST(Scheduler, LongFramesCatchUpAndOnceTimersFireOnce) {
    vl::Scheduler s;
    int every = 0, once = 0;
    // Timers are filed under a target's address together with a key, so a plain int will do as the
    // target.
    int target = 0;
    s.schedule([&](float) { ++every; }, &target, 0.5f, false, "every");
    s.schedule([&](float) { ++once; }, &target, 0.0f, 0, 1.0f, false, "once");
    s.tick(2.0f);
    // One tick of 2.0 covers four intervals of 0.5, and each gets its own call.
    EXPECT_EQ(every, 4);
    EXPECT_EQ(once, 1);
    s.tick(2.0f);
    EXPECT_EQ(once, 1);
    EXPECT_FALSE(s.isScheduled("once", &target));
}

TEST(Scheduler, CallbackMayUnscheduleItselfAndAddOthers) {
    vl::Scheduler s;
    int target = 0, a = 0, b = 0;
    s.schedule(
        [&](float) {
            ++a;
            // The callback goes on to use its captures after this line, so it has to survive its
            // own removal until it returns.
            s.unschedule("a", &target);
            s.schedule([&](float) { ++b; }, &target, 0.0f, false, "b");
        },
        &target, 0.0f, false, "a");
    s.tick(0.1f);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0) << "a timer added during a tick starts with the next one";
    s.tick(0.1f);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
}

TEST(Scheduler, PausedTargetKeepsItsTimeUntilResumed) {
    vl::Scheduler s;
    int target = 0, calls = 0;
    s.schedule([&](float) { ++calls; }, &target, 1.0f, false, "t");
    s.tick(0.6f);
    s.pauseTarget(&target);
    // The 5 seconds spent paused do not count: 0.6 before the pause and 0.4 after it make up the
    // interval of 1.
    s.tick(5.0f);
    EXPECT_EQ(calls, 0);
    s.resumeTarget(&target);
    s.tick(0.4f);
    EXPECT_EQ(calls, 1);
}

TEST(Scheduler, UpdatesRunEveryFrameInPriorityOrder) {
    vl::Scheduler s;
    int a = 0, b = 0;
    std::vector<char> order;
    // The first to register has the higher number and still runs second, so the order comes from
    // the priority, lowest first.
    s.scheduleUpdate(&a, 5, false, [&](float) { order.push_back('a'); });
    s.scheduleUpdate(&b, -1, false, [&](float) { order.push_back('b'); });
    s.tick(0.016f);
    s.tick(0.016f);
    EXPECT_EQ(order, (std::vector<char>{'b', 'a', 'b', 'a'}));
}

}  // namespace
