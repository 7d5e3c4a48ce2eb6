// Second half of pass 4: bicubic texture relief subtracted from the heights.
#pragma once
#include "../core/globals.h"

int32 ComputeTextureStep(FilterGlobals* g);
void BuildTextureColumns(FilterGlobals* g);
void TextureRow(FilterGlobals* g, int32 j);
// The relief of row j on the calling thread alone, with the step that
// ComputeTextureStep gave; it writes nothing but the row, so rows may be
// done on several threads at once.
void TextureRowHere(FilterGlobals* g, int32 j, int32 step);
int32 Bicubic(int32 t, int32 p0, int32 p1, int32 p2, int32 p3);
