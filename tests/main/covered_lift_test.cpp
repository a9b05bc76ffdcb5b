// Holding the tap button taps on its own; when such a tap (or a result arriving meanwhile) opens a
// dialog, an offer, a tutorial or a message over the button, the finger still down under it must
// not act once more when it lifts.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/main/Tutorial.h"
#include "tests/main/IncentivesFixture.h"

namespace maintest {
namespace {

class CoveredLiftTest : public IncentivesTest {
  protected:
    // Names of what lies over the screen's own parts: dialogs and overlays.
    std::vector<std::string> covers() const {
        std::vector<std::string> names;
        for (vl::Node* child : main_->getChildren())
            if (child->getLocalZOrder() >= 200) names.push_back(child->getName());
        return names;
    }
};

TEST_F(CoveredLiftTest, TheLiftUnderWhatTheHeldButtonOpenedIsNoTap) {
    // what opens, the set-up before the screen is built, points left, set-up once held
    struct Case {
        const char* what;
        std::function<void()> before;
        double points;
        std::function<void(MainScene*)> whileHeld;
    } cases[] = {
        {"the heart-empty dialog",
         [] {
             progressAt({{1000, 10, 0}}, 0, 1, 50);
         },
         1, nullptr},
        {"the review offer",
         [] {
             progressAt({{1000, 10, 0}}, 1, 3, 250);
         },
         1, nullptr},
        {"tutorial 3",
         [] {
             progressAt({{1000, 10, 0}}, 0, 1, 50);
             store()->setTutorial3EndFlag(false);
         },
         1, nullptr},
        {"tutorial 2",
         [] {
             progressAt({{1000, 10, 0}}, 0, 1, 50);
             store()->setTutorial2EndFlag(false);
         },
         100, [](MainScene* screen) { screen->setTapCount(3); }},
        {"a movie's result message",
         [] {
             progressAt({{1000, 10, 0}}, 0, 1, 50);
         },
         100, [](MainScene* screen) { screen->setReturnStatus(1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        c.before();
        startMain();
        gaugeAt(c.points);
        hp()->setRemaingTime(static_cast<float>((hp()->getMaxHP() - c.points) * 12 + 10));  // still for 10 s
        harness_->touchDown(vltest::Harness::centreOf(main_->getTapSprite()));
        if (c.whileHeld) c.whileHeld(main_);
        harness_->step(1.6);  // the first auto tap came at 1.5 s
        ASSERT_FALSE(covers().empty()) << harness_->dump();
        const std::vector<std::string> opened = covers();
        const double points = hp()->getCurrentHP();
        const int taps = main_->getTapCount();
        harness_->touchUp();
        harness_->frame();
        EXPECT_EQ(covers(), opened);
        EXPECT_EQ(hp()->getCurrentHP(), points);
        EXPECT_EQ(main_->getTapCount(), taps);
    }
}

}  // namespace
}  // namespace maintest
