// The Randomize button's draws: new look settings from the module's random
// generator, in a fixed order of draws.
#pragma once
#include "../core/globals.h"

int32 RandomInRange(FilterGlobals* g, int32 lo, int32 hi);
void RandomColour(FilterGlobals* g, uint16 colour[3]);
void RandomizeSettings(FilterGlobals* g);
