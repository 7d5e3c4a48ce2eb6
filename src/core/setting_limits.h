// Limits of the settings where the render uses them. The record comes back
// unchecked from the host and from settings files, so each value is limited,
// at the place it is used, to the range in which the arithmetic there is
// defined. Every value the dialog produces lies inside these ranges.
#pragma once
#include "pi_types.h"

enum {
    // Weights of 256 (reflection, glassiness, iridescence) whose complement
    // (256 - w) must not turn negative.
    kMaxWeightSetting = 100,
    // Highlights: gloss x 5 times the square of glare x 3 / 2 stays in 32 bits.
    kMaxGlossSetting = 400,
    kMaxGlareSetting = 400,
    // The caustic's colour term, times a source and a light channel, stays in
    // 32 bits; a negative caustic is none.
    kMaxCausticSetting = 1000,
    // The steeper tarnish scale above 50 (4t - 150), times 256, stays in 32
    // bits; a negative tarnish has no meaning and is none.
    kMaxTarnishSetting = 1000000,
    // Beyond this the dispersion index lies at its end for every slope.
    kMaxDispersionHeight = 1000000,
    // Beyond this no slope comes within the glare width of the light's lift.
    kMaxLightLift = 1 << 24,
    // Texture relief per unit of step (the texel size in 1/100 pixel) that
    // keeps the relief within the 16 bits of a height cell.
    kMaxTextureAmountPerStep = 13,
};

inline int32 LimitSetting(int32 value, int32 lo, int32 hi) {
    return value < lo ? lo : (value > hi ? hi : value);
}

// A compass angle in degrees as 0..359: the same direction for every value.
inline int32 CompassDegrees(int32 angle) {
    const int32 a = angle % 360;
    return a < 0 ? a + 360 : a;
}
