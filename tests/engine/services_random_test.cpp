// The shared generator: one seed fixes every draw of the engine and the game.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/services/Random.h"

namespace {

// A mix of every way the code draws, so a draw that bypasses the shared generator would show.
std::vector<double> drawMixed() {
    std::vector<double> out;
    for (int i = 0; i < 50; ++i) {
        out.push_back(vl::Random::uniformInt(0, 99));
        out.push_back(vl::Random::uniformReal(0.0, 1.0));
        out.push_back(static_cast<double>(vl::Random::engine()()));
    }
    return out;
}

TEST(RandomTest, TheSameSeedGivesTheSameSequenceAcrossAllDraws) {
    vl::Random::seed(20260101);
    const std::vector<double> first = drawMixed();
    vl::Random::seed(20260101);
    EXPECT_EQ(drawMixed(), first);
    vl::Random::seed(20260102);
    EXPECT_NE(drawMixed(), first);
}

TEST(RandomTest, UniformIntCoversBothEndsInEitherOrderAndNothingElse) {
    vl::Random::seed(7);
    // lo | hi | the values that may come
    struct Case {
        int lo, hi;
        std::set<int> values;
    } cases[] = {
        {1, 3, {1, 2, 3}},
        {3, 1, {1, 2, 3}},
        {-2, -1, {-2, -1}},
        {5, 5, {5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lo) + ".." + std::to_string(c.hi));
        std::set<int> seen;
        for (int i = 0; i < 300; ++i) seen.insert(vl::Random::uniformInt(c.lo, c.hi));
        EXPECT_EQ(seen, c.values);
    }
    EXPECT_EQ(vl::Random::uniformReal(2.5, 2.5), 2.5);
}

}  // namespace
