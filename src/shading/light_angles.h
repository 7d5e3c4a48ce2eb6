// Light angles and highlight offsets derived from the two light directions.
#pragma once
#include "../core/globals.h"

// Compass angle of (h, v) about the centre of the rectangle: 0 up, 90 right,
// growing clockwise, 0..359.
int32 CompassAngle(Rect r, int16 h, int16 v);
void DeriveLightAngles(FilterGlobals* g);
