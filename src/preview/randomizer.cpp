// The Randomize button's draws. The order of the draws is fixed, so one seed
// always gives the same look.
#include "randomizer.h"

#include "../core/random.h"
#include "../core/settings.h"

int32 RandomInRange(FilterGlobals* g, int32 lo, int32 hi) {
    // Bits 4 to 11 of a draw, added to lo; draws past hi are thrown away.
    // An empty range has nothing to draw from.
    if (hi < lo) return lo;
    for (;;) {
        const int32 v = lo + ((NextRandom(g) >> 4) & 255);
        if (v <= hi) return v;
    }
}

void RandomColour(FilterGlobals* g, uint16 colour[3]) {
    for (int k = 0; k < 3; ++k) colour[k] = (uint16)((NextRandom(g) & 255) * 256);
}

void RandomizeSettings(FilterGlobals* g) {
    FilterSettings* s = Settings(g);
    s->textureAmount = RandomInRange(g, -100, 100);
    s->reflection = RandomInRange(g, 0, 100);
    s->height = RandomInRange(g, -70, 70);
    s->radius = RandomInRange(g, 0, 50);
    // Three draws in four keep the normal blend.
    s->blendMode = 1;
    if ((NextRandom(g) & 3) == 0) s->blendMode = RandomInRange(g, 1, 10);
    s->spareChoice = RandomInRange(g, 1, 3);
    s->shape = RandomInRange(g, 1, 13);
    s->gloss = RandomInRange(g, 0, 100);
    s->glare = RandomInRange(g, 0, 100);
    s->iriColors = RandomInRange(g, 0, 100);
    s->iridescence = RandomInRange(g, 0, 100);
    s->tarnish = RandomInRange(g, 0, 60);
    RandomColour(g, s->light1Color);
    RandomColour(g, s->light2Color);
    RandomColour(g, s->tarnishColor);
    s->glassiness = RandomInRange(g, 0, 100);
    s->caustic = RandomInRange(g, 0, 100);
    s->textureScale = RandomInRange(g, 30, 75);
}
