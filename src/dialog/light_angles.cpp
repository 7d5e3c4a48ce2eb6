// STUB: replaced by the light angles.
#include "light_angles.h"
int32 CompassAngle(Rect, int16, int16) { return 0; }
void DeriveLightAngles(FilterGlobals*) {}
