// The clock the module seeds its random generator from. A host program can
// fix it for reproducible runs.
#pragma once
#include <stdint.h>

uint32_t CurrentTimeSeconds();
void FixClock(uint32_t seconds);
void UnfixClock();
