// Environment reflection and refraction: the surface slope picks a point of
// the environment picture, at the reduction that matches how fast that point
// moves between neighbouring pixels.
#pragma once
#include "../host/globals.h"
#include "shading_terms.h"

// Sets `MipOffset` and `LevelTable`.
void FillEnvironmentTables(FilterGlobals* g);

// Reflection and refraction of the pixel in column x. Updates `lastEnvU` and
// the column's last vertical coordinate.
void EnvironmentLookup(FilterGlobals* g, int32 x, const HeightCell& h, int32 slopeMeasure,
                       const SourcePixel& source, const RowConstants& rc, EnvironmentTerms* out);
