// Per-row constants and per-pixel lighting terms shared by the parts of the
// shading pass (lighting, environment, composition).
#pragma once
#include "../core/globals.h"

// Derived from the settings at the start of every row.
struct RowConstants {
    int32 L1[3];  // light colours and the tarnish colour, 0..255 per channel
    int32 L2[3];
    int32 TC[3];
    bool light2On;
    int32 glass;
    int32 reflectAmount;
    int32 reflectKeep;
    int32 glassKeep;
    bool environmentOn;
    int32 glareWidth;
    int32 glossAmount;
    int32 glossDivisor;
    int32 depthScale;
    int32 dispersionRamp;
    int32 dispersionCentre;
    int32 causticSteep;
    int32 causticSlope;
    int32 causticFloor;
    int32 causticGain;
    bool tarnishOn;
    int32 blendMode;
};

// The four heights around a pixel: H[y][x], H[y][x+1], H[y+1][x], H[y+1][x+1].
struct HeightCell {
    int32 h00, h01, h10, h11;
};

// Lighting terms of one pixel.
struct ShadingTerms {
    int32 slope1, rawDiffuse1, diffuse1;
    int32 slope2, rawDiffuse2, diffuse2;
    int32 spec1, spec2;
    int32 back1, back2;
    int32 caustic1, caustic2;
    int32 glassLight1, glassLight2;
    int32 slopeMeasure;
};

// Environment contributions of one pixel (red, green, blue).
struct EnvironmentTerms {
    int32 reflection[3];
    int32 refraction[3];
};

// A source pixel, each channel 0..255.
struct SourcePixel {
    int32 c[3];
};

inline int32 Abs32(int32 v) {
    return v < 0 ? -v : v;
}
