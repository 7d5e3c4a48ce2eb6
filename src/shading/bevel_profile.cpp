// Bevel profile and cone tables: the cross-section of the bevel (ProfileTable,
// indexed 0..3000 by the stamped distance value) and the cone of distance
// values that the edge stamping presses into the height field.
#include "bevel_profile.h"
#include "../core/exact_math.h"

#include <cmath>
#include <cstring>

namespace {

const double kPi = 3.14159265359;
const double kDegreesPerRadian = 57.295779524;

// Largest radius setting whose pixel radius fits the cone storage (150 px).
const int32 kMaxRadiusSetting = 100;

// Unscaled profile entries lie in 0..10000, so the scaled profile peaks at
// 10000 * k / 5000 = 2k; k = radiusPx * height must keep 2k within 16 bits.
const int32 kMaxProfileProduct = 16383;   // 2k = 32766
const int32 kMinProfileProduct = -16384;  // 2k = -32768

// q of the shape formulas: the index scaled to 0..1000.
int32 Tenth(int32 i) {
    return i * 1000 / 3000;
}

// A double stored in a profile entry, truncated toward zero.
int16 Truncated(double v) {
    return (int16)(int32)v;
}

// The height setting, limited so that the scaled profile stays in 16 bits.
int32 UsableHeight(int32 height, int32 radiusPx) {
    if (radiusPx <= 0) return 0;  // no radius geometry yet: no bevel
    int32 highest = kMaxProfileProduct / radiusPx;
    int32 lowest = -(-kMinProfileProduct / radiusPx);
    if (height > highest) return highest;
    if (height < lowest) return lowest;
    return height;
}

bool ShapeIsMirrored(int32 shape) {
    switch (shape) {
        case 2:
        case 3:
        case 7:
        case 8:
        case 9:
        case 12:
        case 13:
            return true;
        default:
            return false;
    }
}

// Shapes 8 and 11 share the first half: a half sine wave dipping to 7500.
void DippedFirstHalf(int16* t) {
    for (int32 i = 0; i <= 1500; i++) {
        t[i] = Truncated(10000.0 - 2500.0 * ExactSin(Tenth(i) * 179.9 / 500 / kDegreesPerRadian));
    }
}

// Shapes 7 and 10 share the first half: a descent to 7500 and back to 10000.
void VeeFirstHalf(int16* t) {
    for (int32 i = 0; i <= 750; i++) t[i] = (int16)(10000 - 10 * Tenth(i));
    for (int32 i = 750; i <= 1500; i++) t[i] = (int16)(10000 - 10 * (500 - Tenth(i)));
}

void CopyFirstHalfToSecond(int16* t) {
    for (int32 i = 0; i <= 1500; i++) t[1500 + i] = t[i];
}

}  // namespace

int32 RadiusFromSetting(int32 setting) {
    if (setting < 51) return setting;
    return 2 * setting - 50;
}

void ComputeRadiusGeometry(FilterGlobals* g) {
    const FilterSettings* s = Settings(g);
    // Settings above 100 would need more cone storage than there is; they are
    // used as 100. Below 1 pixel (also a negative setting) the radius is 1.
    int32 setting = s->radius;
    if (setting > kMaxRadiusSetting) setting = kMaxRadiusSetting;
    int32 r = RadiusFromSetting(setting);
    if (s->previewMode != 0) r /= s->previewScale;
    if (r < 1) r = 1;

    g->radiusPx = r;
    g->profileLast = 3000;
    g->coneCentre = r;
    g->coneReach = r + 1;
    g->coneSpan = 2 * r;
    g->coneStride = 2 * r + 2;
    g->stampStride = 2 * r + 2;
    g->stampExtent[0] = 2 * r;
    g->stampExtent[1] = 2 * r;
    g->stampExtent[2] = r;
    g->stampExtent[3] = r;
    g->stampExtent[4] = r - 1 > 0 ? r - 1 : 0;
    g->stampExtent[5] = r - 1 > 0 ? r - 1 : 0;
    g->coneInner = r * 3000 / (r + 1);
}

void BuildConeTable(FilterGlobals* g) {
    uint16* cone = ConeTable(g);
    if (cone == nullptr) return;
    memset(cone, 0, kConeStorageBytes);

    int32 r = g->radiusPx;
    int32 stride = 2 * r + 2;
    for (int32 y = 0; y <= 2 * r; y++) {
        for (int32 x = 0; x <= 2 * r; x++) {
            int32 dx = x - r;
            int32 dy = y - r;
            float d = (float)sqrt((double)(dx * dx + dy * dy));
            uint16 v = 0;
            if (!((double)(r + 1) < (double)d)) {
                v = (uint16)(int32)(((double)(r + 1) - (double)d) * 3000.0 / (double)(r + 1));
            }
            cone[y * stride + x] = v;
        }
    }
}

void BuildShapeProfile(FilterGlobals* g) {
    int16* t = g->ProfileTable;
    switch (Settings(g)->shape) {
        case 1:
            for (int32 i = 0; i <= 3000; i++) t[i] = (int16)(10 * Tenth(i));
            break;
        case 2:
            for (int32 i = 0; i <= 1500; i++) t[i] = (int16)(10000 - 10 * Tenth(i));
            for (int32 i = 1500; i <= 3000; i++) t[i] = (int16)(10000 - 10 * (1000 - Tenth(i)));
            SmoothKink(g, 1500);
            break;
        case 3:
            for (int32 i = 0; i <= 3000; i++) t[i] = Truncated(5000.0 - 4999.9 * ExactSin(i * kPi / 3000));
            break;
        case 4:
            for (int32 i = 0; i <= 3000; i++) {
                t[3000 - i] = Truncated(10000.0 - 9999.5 * ExactSin(i * 89.99 / 3000 / kDegreesPerRadian));
            }
            break;
        case 5:
            for (int32 i = 0; i <= 3000; i++)
                t[i] = Truncated(9999.5 * ExactSin(i * 89.99 / 3000 / kDegreesPerRadian));
            break;
        case 6:
            for (int32 i = 0; i <= 1000; i++) t[i] = (int16)(10 * Tenth(i));
            for (int32 i = 1000; i <= 2000; i++) t[i] = 3330;
            for (int32 i = 2000; i <= 3000; i++) t[i] = (int16)((Tenth(i) - 333) * 10);
            SmoothKink(g, 1000);
            SmoothKink(g, 2000);
            break;
        case 7:
            VeeFirstHalf(t);
            for (int32 i = 1500; i <= 3000; i++) t[i] = (int16)(10000 - 10 * (Tenth(i) - 500));
            SmoothKink(g, 750);
            SmoothKink(g, 1500);
            break;
        case 8:
            DippedFirstHalf(t);
            for (int32 i = 0; i <= 1500; i++) {
                t[1500 + i] =
                    Truncated(10000.0 - 5000.0 * ExactSin(Tenth(i) * 89.9 / 500 / kDegreesPerRadian));
            }
            SmoothKink(g, 1500);
            SmoothKink(g, 1500);
            SmoothKink(g, 1500);
            break;
        case 9:
            for (int32 i = 0; i <= 1500; i++) t[i] = (int16)(10000 - 10 * Tenth(i));
            for (int32 i = 0; i <= 1500; i++) {
                t[1500 + i] = Truncated(
                    10000.0 - (5000.0 - 5000.0 * ExactSin(Tenth(i) * 89.9 / 500 / kDegreesPerRadian)));
            }
            SmoothKink(g, 500);
            break;
        case 10:
            VeeFirstHalf(t);
            CopyFirstHalfToSecond(t);
            SmoothKink(g, 750);
            SmoothKink(g, 1500);
            SmoothKink(g, 2250);
            break;
        case 11:
            DippedFirstHalf(t);
            CopyFirstHalfToSecond(t);
            SmoothKink(g, 1500);
            SmoothKink(g, 1500);
            SmoothKink(g, 1500);
            break;
        case 12:
            for (int32 i = 0; i <= 3000; i++) {
                float s = (float)ExactSin(i * 359.9 / 3000 / kDegreesPerRadian);
                t[i] = Truncated(5000.0 - 2500.0 * (double)s * (double)s * (double)s);
            }
            break;
        case 13:
            for (int32 i = 0; i <= 3000; i++) {
                t[i] = Truncated(5000.0 - 2500.0 * ExactSin(i * 359.9 / 3000 / kDegreesPerRadian));
            }
            break;
        default:
            break;  // unknown shape: the table stays as it was
    }
}

void SmoothKink(FilterGlobals* g, int32 centre) {
    int16* t = g->ProfileTable;
    int32 lo = centre - 10 > 1 ? centre - 10 : 1;
    int32 hi = centre + 10 < 2999 ? centre + 10 : 2999;
    for (int32 pass = 0; pass < 7; pass++) {
        for (int32 i = lo; i <= hi; i++) t[i] = (int16)((t[i - 1] + t[i + 1]) / 2);
        for (int32 i = hi; i >= lo; i--) t[i] = (int16)((t[i - 1] + t[i + 1]) / 2);
    }
}

void FinishProfile(FilterGlobals* g) {
    const FilterSettings* s = Settings(g);
    int16* t = g->ProfileTable;
    BuildShapeProfile(g);

    if (ShapeIsMirrored(s->shape)) {
        for (int32 i = 0; i <= 1500; i++) {
            int16 swap = t[i];
            t[i] = t[3000 - i];
            t[3000 - i] = swap;
        }
    }

    // An unknown shape leaves the table unbuilt: use the last built profile
    // again rather than scaling the scaled table once more (which wraps).
    if (s->shape >= 1 && s->shape <= 13) {
        memcpy(g->UnscaledProfile, t, sizeof g->UnscaledProfile);
    } else {
        memcpy(t, g->UnscaledProfile, sizeof g->UnscaledProfile);
    }

    int32 k = g->radiusPx * UsableHeight(s->height, g->radiusPx);
    int32 largest = t[0];
    for (int32 i = 0; i <= 3000; i++) {
        if (t[i] > largest) largest = t[i];
        t[i] = (int16)(t[i] * k / 5000);
    }
    g->profilePeak = largest * k / 5000;
}
