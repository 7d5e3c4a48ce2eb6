// Placeholder bodies until the randomizer draws.
#include "randomizer.h"

int32 RandomInRange(FilterGlobals*, int32 lo, int32) {
    return lo;
}
void RandomColour(FilterGlobals*, uint16*) {}
void RandomizeSettings(FilterGlobals*) {}
