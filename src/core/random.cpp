/*
 * Advances a 32-bit linear congruential state, wrapping on overflow, and returns bits 16 to 30.
 */
#include "random.h"

void SeedRandom(FilterGlobals* g, uint32 seed) {
    g->randomState = seed;
}

int32 NextRandom(FilterGlobals* g) {
    g->randomState = g->randomState * 214013u + 2531011u;
    return (int32)((g->randomState >> 16) & 0x7FFF);
}
