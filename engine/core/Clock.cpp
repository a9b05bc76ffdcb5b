/*
 * Answers time queries from the system clock or from a stored number of seconds, as one
 * process-wide flag decides.
 */
#include "engine/core/Clock.h"

#include <chrono>
#include <cmath>

namespace vl {
namespace {
bool gVirtual = false;
double gVirtualNow = 0;
}  // namespace

std::time_t Clock::now() {
    // floor rounds down below zero too, where a bare cast would round toward zero: 12.9 gives 12
    // and -0.5 gives -1.
    if (gVirtual) return static_cast<std::time_t>(std::floor(gVirtualNow));
    return std::time(nullptr);
}

double Clock::nowPrecise() {
    if (gVirtual) return gVirtualNow;
    using namespace std::chrono;
    return duration_cast<duration<double>>(system_clock::now().time_since_epoch()).count();
}

void Clock::useVirtual(double start) {
    gVirtual = true;
    gVirtualNow = start;
}

void Clock::advance(double seconds) {
    if (gVirtual) gVirtualNow += seconds;
}

void Clock::set(double seconds) {
    if (gVirtual) gVirtualNow = seconds;
}

void Clock::useReal() {
    gVirtual = false;
}

bool Clock::isVirtual() {
    return gVirtual;
}

}  // namespace vl
