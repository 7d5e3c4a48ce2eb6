// Spectral colour tables: the film spectrum and its per-render tint table
// (iridescence), and the caustic spectrum and the caustic colours of pass 5.
#pragma once
#include "../core/globals.h"

struct SpectralRGB {
    float r, g, b;
};

// Linear RGB of a spectral colour (x, y, z) in the module's primaries;
// components below 0 (outside the primaries' gamut) become 0.
SpectralRGB SpectralColour(float x, float y, float z);

// Built once per global block, in this order.
void BuildFilmSpectrum(FilterGlobals* g);
void BuildCausticSpectrum(FilterGlobals* g);

// Rebuilt by every render set-up from `iriColors` and `iridescence`.
void BuildFilmTint(FilterGlobals* g);

// At the start of pass 5: the caustic spectrum, or a grey arch when
// `causticGrey` is 1.
void SelectCausticColours(FilterGlobals* g);
