// Bevel profile and cone tables.
#pragma once
#include "../core/globals.h"

int32 RadiusFromSetting(int32 setting);
// Call before BuildConeTable and FinishProfile: both read the radiusPx set here, and FinishProfile
// drops the bevel at radius 0.
void ComputeRadiusGeometry(FilterGlobals* g);
void BuildConeTable(FilterGlobals* g);
void BuildShapeProfile(FilterGlobals* g);
void SmoothKink(FilterGlobals* g, int32 centre);
void FinishProfile(FilterGlobals* g);
