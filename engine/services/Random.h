#pragma once
// The one random generator of the engine and the game, so a test can seed every draw at once.
// Seeded from std::random_device on first use. Main thread only.
#include <cstdint>
#include <random>

namespace vl {

class Random {
  public:
    static std::mt19937& engine();
    static void seed(uint32_t value);
    // A uniform integer in [lo, hi], both ends included (the ends may come in either order).
    static int uniformInt(int lo, int hi);
    // A uniform real in [lo, hi) (the ends may come in either order; lo == hi gives lo).
    static double uniformReal(double lo, double hi);
};

}  // namespace vl
