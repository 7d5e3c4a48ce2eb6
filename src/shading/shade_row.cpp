// STUB: replaced by the shading pass.
#include "shade_row.h"
void StartShadingPass(FilterGlobals*) {}
void ShadeRow(FilterGlobals*, int32) {}
