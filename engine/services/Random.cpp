/*
 * Draws uniform numbers from one shared Mersenne Twister, so seeding it fixes the sequence of
 * later draws.
 */
#include "engine/services/Random.h"

#include <utility>

namespace vl {

std::mt19937& Random::engine() {
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}

void Random::seed(uint32_t value) {
    engine().seed(value);
}

int Random::uniformInt(int lo, int hi) {
    if (hi < lo) std::swap(lo, hi);
    return std::uniform_int_distribution<int>(lo, hi)(engine());
}

double Random::uniformReal(double lo, double hi) {
    if (hi < lo) std::swap(lo, hi);
    // The half-open range [lo, lo) is empty, so equal ends return without advancing the generator.
    if (lo == hi) return lo;
    return std::uniform_real_distribution<double>(lo, hi)(engine());
}

}  // namespace vl
