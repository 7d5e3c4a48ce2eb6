// Light angles and highlight offsets derived from the two light directions.
#include "light_angles.h"
#include "../core/exact_math.h"

#include <math.h>

namespace {

// Truncates toward zero into lo..hi. Directions read from a settings file are
// not range-checked, and converting an out-of-range value would be undefined;
// every value the dialog produces lies well inside.
int32 TruncateWithin(double value, double lo, double hi) {
    if (!(value >= lo)) return (int32)lo;  // also NaN
    if (value > hi) return (int32)hi;
    return (int32)value;
}

// Compass angle minus 90 of the direction's pad point, and the highlight
// offset from its height.
void DeriveOne(const float direction[3], int32* azimuth, int32* lift) {
    Rect pad = {-33, -33, 33, 33};
    int16 h = (int16)TruncateWithin((double)direction[0] * 33.0, -32768.0, 32767.0);
    int16 v = (int16)TruncateWithin((double)direction[1] * 33.0, -32768.0, 32767.0);
    *azimuth = CompassAngle(pad, h, v) - 90;
    *lift = TruncateWithin((1.0 - (double)direction[2]) * 600.0, -2147483648.0, 2147483647.0);
}

}  // namespace

int32 CompassAngle(Rect r, int16 h, int16 v) {
    int32 width = (int32)r.right - r.left;
    int32 height = (int32)r.bottom - r.top;
    int32 ch = ((int32)r.left + r.right) / 2;
    int32 cv = ((int32)r.top + r.bottom) / 2;
    int32 a = (h - ch) * height;
    int32 b = (cv - v) * width;
    if (b == 0) {
        if (a == 0) return 0;
        return a > 0 ? 90 : 270;
    }
    // The quotient is taken in double (no wider type is used) and kept as a
    // float, as the angle only needs whole degrees.
    float q = (float)((double)(float)a / (double)b);
    double degrees = ExactAtan((double)q) * 57.29577951308232;
    int32 angle = (b > 0) ? (int32)degrees : (int32)(degrees + 180.0);
    if (angle < 0) angle += 360;
    return angle;
}

void DeriveLightAngles(FilterGlobals* g) {
    FilterSettings* s = Settings(g);
    if (s == nullptr) return;
    DeriveOne(s->light1Direction, &s->light1Azimuth, &s->light1Lift);
    DeriveOne(s->light2Direction, &s->light2Azimuth, &s->light2Lift);
}
