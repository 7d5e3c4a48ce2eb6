// Environment reflection and refraction.
#include "environment.h"

namespace {

// Angle coordinate 0..1023 of a height difference: 512 for a flat cell.
int32 AngleCoordinate(const FilterGlobals* g, int32 d) {
    int32 a;
    if (d >= 0) {
        // The table holds arctangents scaled by 512, so differences beyond about 145 either way
        // already run into the 0..1023 limits below.
        a = 512 + g->SlopeAngleTable[d < 1999 ? d : 1999];
    } else {
        int32 m = -d;
        a = 512 - g->SlopeAngleTable[m < 1999 ? m : 1999];
    }
    if (a < 0) a = 0;
    if (a > 1023) a = 1023;
    return a;
}

int32 StepLevel(const FilterGlobals* g, int32 step) {
    step = Abs32(step);
    return g->LevelTable[step < 64 ? step : 64];
}

}  // namespace

void FillEnvironmentTables(FilterGlobals* g) {
    // Each offset is the previous one plus that level's width, 64, 32, 16 and so on down to 1.
    static const int32 kOffsets[7] = {0, 64, 96, 112, 120, 124, 126};
    for (int32 i = 0; i < 7; i++) g->MipOffset[i] = kOffsets[i];
    // Level by step: the first step of each level.
    static const int32 kFirstStep[7] = {0, 2, 3, 6, 12, 23, 46};
    for (int32 step = 0; step <= 64; step++) {
        int32 level = 0;
        while (level < 6 && step >= kFirstStep[level + 1]) level++;
        g->LevelTable[step] = level;
    }
}

int32 EnvironmentColumn(const FilterGlobals* g, int32 difference) {
    // Must match the u of EnvironmentLookup: ShadeColumns seeds a run starting inside a row with
    // it, and a mismatch would make the picture depend on how the row is split.
    return AngleCoordinate(g, difference) >> 4;
}

void EnvironmentLookup(FilterGlobals* g, int32 x, const HeightCell& h, int32 slopeMeasure,
                       const SourcePixel& source, const RowConstants& rc, int32* lastEnvU,
                       EnvironmentTerms* out) {
    int32 u = AngleCoordinate(g, h.h01 - h.h00) >> 4;
    int32 v = AngleCoordinate(g, h.h10 - h.h00) >> 4;
    int32* lastEnvV = LastEnvV(g);

    // Reduction levels from the movement since the pixel to the left and above.
    int32 lx = StepLevel(g, u - *lastEnvU);
    // Moving from u = 30 to 40 is a step of 10, level 3, so the column is (40 >> 3) + 112 = 117.
    int32 reflectColumn = (u >> lx) + g->MipOffset[lx];
    int32 refractColumn = ((63 - u) >> lx) + g->MipOffset[lx];
    *lastEnvU = u;
    int32 ly = StepLevel(g, v - lastEnvV[x]);
    int32 reflectRow = (v >> ly) + g->MipOffset[ly];
    int32 refractRow = ((63 - v) >> ly) + g->MipOffset[ly];
    // Stored only after the level is chosen, which needs the value from the row above; rows must
    // therefore be shaded in order.
    lastEnvV[x] = v;

    const uint8* pixels = EnvironmentPixels(g);
    const uint8* p = pixels + reflectRow * 512 + reflectColumn * 4;
    const uint8* q = pixels + refractRow * 512 + refractColumn * 4;

    // With glass the reflection follows the slope (a Fresnel-like rise).
    int32 fresnel = (slopeMeasure * 140) >> 8;
    if (fresnel > 256) fresnel = 256;
    // Without glass the factor is 256 whatever the slope. Glass 128 and slope 200 give (128 * 256
    // + 109 * 128) >> 8 = 182.
    fresnel = (((256 - rc.glass) << 8) + fresnel * rc.glass) >> 8;
    int32 reflectWeight = (rc.reflectAmount * fresnel) >> 8;
    int32 refractWeight = (reflectWeight * rc.glass * rc.reflectKeep) >> 16;
    for (int32 k = 0; k < 3; k++) {
        // Byte 0 of each four-byte pixel is unused, hence k + 1.
        out->reflection[k] = ((int32)p[k + 1] * reflectWeight) >> 8;
        out->refraction[k] = ((int32)q[k + 1] * source.c[k] * refractWeight) >> 15;
    }
}
