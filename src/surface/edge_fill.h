// Passes 1, 70, 2 and the first half of pass 4: edge fill, smoothing and
// profile mapping of the height field.
#pragma once
#include "../core/globals.h"

void SetEdgeRow(FilterGlobals* g, int32 j);
void SmoothRowDown(FilterGlobals* g, int32 j);
void SmoothRowUp(FilterGlobals* g, int32 j);
void ProfileRow(FilterGlobals* g, int32 j);
