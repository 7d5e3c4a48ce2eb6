// The spectral locus used by the spectral colour tables.
#pragma once
#include "../core/globals.h"

// (x, y) chromaticity of wavelength 380 + 5k nm, k = 0..80.
extern const float SpectralLocus[kSpectrumRows][2];
