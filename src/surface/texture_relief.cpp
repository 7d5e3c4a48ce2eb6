// STUB: replaced by the texture relief.
#include "texture_relief.h"
int32 ComputeTextureStep(FilterGlobals*) { return 100; }
void BuildTextureColumns(FilterGlobals*) {}
void TextureRow(FilterGlobals*, int32) {}
int32 Bicubic(int32, int32, int32, int32, int32) { return 0; }
