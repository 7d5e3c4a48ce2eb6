// The module's random generator: the Windows C runtime's rand and srand,
// reproduced so that one seed gives the same draws in every build.
#pragma once
#include "globals.h"

void SeedRandom(FilterGlobals* g, uint32 seed);
// Next value, 0..32767.
int32 NextRandom(FilterGlobals* g);
