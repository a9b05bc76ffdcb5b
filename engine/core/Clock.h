#pragma once
// The one clock that the game asks for the time. The real clock reads time(); tests and the
// headless runner switch it to a virtual clock that only moves when frames are stepped.
#include <ctime>

namespace vl {

class Clock {
  public:
    // Whole seconds since the epoch, as time() gives them.
    static std::time_t now();
    // Fractional seconds since the epoch (the virtual clock keeps sub-second precision).
    static double nowPrecise();

    static void useVirtual(double startSecondsSinceEpoch);
    static void advance(double seconds);        // virtual clock only
    static void set(double secondsSinceEpoch);  // virtual clock only
    static void useReal();
    static bool isVirtual();
};

}  // namespace vl
