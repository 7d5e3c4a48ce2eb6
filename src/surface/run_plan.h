// The geometry of a render over a rectangle: the sizes of the height field
// and the column buffers that the passes work in.
#pragma once
#include "../core/globals.h"

void PlanRun(FilterGlobals* g, Rect rect, int32 scale);
