// Pass 0: half-cones stamped along the selection edge into the height field.
#pragma once
#include "../host/globals.h"

// Selection coverage of image pixel (x, y), 0..255.
int32 MaskValue(FilterGlobals* g, int32 x, int32 y);
void StampEdgeRow(FilterGlobals* g, int32 y);
void BuildStampAcross(FilterGlobals* g, int32 w, int32 direction);
void BuildStampDown(FilterGlobals* g, int32 w, int32 direction);
void PlaceStamp(FilterGlobals* g, int32 i, int32 j, int32 direction);
