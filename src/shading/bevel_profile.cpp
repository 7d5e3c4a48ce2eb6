// STUB: replaced by the bevel profile.
#include "bevel_profile.h"
int32 RadiusFromSetting(int32 setting) { return setting; }
void ComputeRadiusGeometry(FilterGlobals*) {}
void BuildConeTable(FilterGlobals*) {}
void BuildShapeProfile(FilterGlobals*) {}
void SmoothKink(FilterGlobals*, int32) {}
void FinishProfile(FilterGlobals*) {}
