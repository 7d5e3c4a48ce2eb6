// Internal pieces of the procedural texture generator: the wave table, the
// per-pattern set-up and the row generators. RegenerateTexture drives them.
#pragma once
#include "../core/globals.h"
#include "canvas.h"

// Amplitude of the wave table for a preset.
double TextureAmplitude(int32 preset);
// Fills WaveTable for the wave number; unknown wave numbers leave it as it is.
void BuildWaveTable(FilterGlobals* g, int32 wave, double a);
// Pattern set-up: walk state, cell or noise tables and their step values.
void SetUpPattern(FilterGlobals* g, const FilterSettings* s);
// Draws row r (0..255) of the pattern into the canvas. Unknown patterns draw
// nothing.
void DrawPatternRow(FilterGlobals* g, const FilterSettings* s, Canvas* canvas, int32 r);
// One octave of lattice noise at (u, v) in 1/128 cell, periods pu and pv.
int32 LatticeNoise(const FilterGlobals* g, int32 u, int32 v, int32 pu, int32 pv);
