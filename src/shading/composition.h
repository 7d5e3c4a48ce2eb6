// Colour composition of pass 5: the lighting and environment terms combined
// with the source pixel, tarnish in the hollows, over-bright spill, the blend
// mode and the preview checkerboard.
#pragma once
#include "../core/globals.h"
#include "shading_terms.h"

// Fills `TriangleTable` (0, 2, ..., 254, 255, 253, ..., 1).
void FillTriangleTable(FilterGlobals* g);

// Fills `TarnishRow` for row y from the curvature of the height field.
void ComputeTarnishRow(FilterGlobals* g, int32 y);
// The same for columns x0 .. x1 - 1 only.
void ComputeTarnishColumns(FilterGlobals* g, int32 y, int32 x0, int32 x1);

// The working colour of the pixel in column x, spill applied, not yet limited.
void ComposePixel(FilterGlobals* g, int32 x, const SourcePixel& s, const ShadingTerms& t,
                  const EnvironmentTerms& env, const RowConstants& rc, int32 o[3]);

// Moves the excess of over-bright channels into the other channels.
void SpillOverBright(int32 o[3]);

// One channel through the blend mode (o limited to 0..255 by the caller's
// rules, s the source channel).
int32 BlendChannel(const FilterGlobals* g, int32 mode, int32 o, int32 s);

// Checkerboard value under the preview: 255 or 204 in squares of 8 pixels.
int32 CheckerValue(int32 x, int32 y);

// Blends o with the source and writes the pixel in column x of row y: three
// bytes when planes is 3, otherwise one grey byte.
void BlendAndWrite(FilterGlobals* g, int32 x, int32 y, int32 planes, const SourcePixel& s, const int32 o[3],
                   const RowConstants& rc, uint8* dest);
