// Environment reflection and refraction: the surface slope picks a point of
// the environment picture, at the reduction that matches how fast that point
// moves between neighbouring pixels.
#pragma once
#include "../core/globals.h"
#include "shading_terms.h"

// Sets `MipOffset` and `LevelTable`.
void FillEnvironmentTables(FilterGlobals* g);

// Horizontal environment coordinate (0..63) of a cell whose right neighbour
// lies difference higher: the value the pixel leaves in `lastEnvU`.
int32 EnvironmentColumn(const FilterGlobals* g, int32 difference);

// Reflection and refraction of the pixel in column x. Updates *lastEnvU (the
// row's `lastEnvU`, carried from the pixel to the left) and the column's last
// vertical coordinate.
void EnvironmentLookup(FilterGlobals* g, int32 x, const HeightCell& h, int32 slopeMeasure,
                       const SourcePixel& source, const RowConstants& rc, int32* lastEnvU,
                       EnvironmentTerms* out);
