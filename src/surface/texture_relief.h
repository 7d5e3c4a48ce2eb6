// Second half of pass 4: bicubic texture relief subtracted from the heights.
#pragma once
#include "../core/globals.h"

int32 ComputeTextureStep(FilterGlobals* g);
void BuildTextureColumns(FilterGlobals* g);
void TextureRow(FilterGlobals* g, int32 j);
int32 Bicubic(int32 t, int32 p0, int32 p1, int32 p2, int32 p3);
