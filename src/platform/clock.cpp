// The C library's time() is the same service on every platform.
#include "clock.h"

#include <time.h>

namespace {
bool clockFixed = false;
uint32_t fixedSeconds = 0;
}  // namespace

uint32_t CurrentTimeSeconds() {
    return clockFixed ? fixedSeconds : (uint32_t)time(nullptr);
}

void FixClock(uint32_t seconds) {
    clockFixed = true;
    fixedSeconds = seconds;
}

void UnfixClock() {
    clockFixed = false;
}
