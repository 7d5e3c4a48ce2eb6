// The arithmetic of the dialog's controls. The position-to-value step divides
// by the travel while the value-to-position step multiplies by travel - 1;
// both are kept exactly so a thumb lands where the value says.
#include "control_math.h"

#include <math.h>
#include <stdio.h>

#include "control_tables.h"
#include "../shading/light_angles.h"

// Parallel to kReadoutIds: the same index in both arrays gives a slider and its readout, so the
// two must be reordered together.
const int32 kSliderIds[kSliderCount] = {9, 11, 19, 28, 12, 15, 52, 27, 55, 42, 58, 69};
const int32 kReadoutIds[kSliderCount] = {25, 13, 20, 26, 32, 16, 53, 34, 56, 43, 59, 70};

const LabelText kLabels[kLabelCount] = {
    {6, "Shape"},        {7, "Lights"},      {8, "Radius"},      {10, "Height"},       {18, "Texture"},
    {30, "Gloss"},       {31, "Glare"},      {14, "Reflection"}, {51, "Glassiness"},   {29, "Caustic"},
    {54, "Iridescence"}, {41, "Iri colors"}, {57, "Tarnish"},    {40, "Auto preview"},
};

// The pixels the thumb can cover, after a margin of 1 on the left and 13 on the right. At the base
// dpi a slider from 0 to 114 has a travel of 100.
int32 SliderTravel(int32 left, int32 right, int32 dpi) {
    return (right - ScaleLength(13, dpi)) - (left + ScaleLength(1, dpi));
}

namespace {

int32 SliderRange(int32 lo, int32 hi) {
    int32 range = hi - lo;
    // At least 1, so that equal limits do not make SliderThumbX divide by zero.
    return range < 1 ? 1 : range;
}

}  // namespace

// With travel 100 and limits 0..100, value 100 lies 100 * 99 / 100 = 99 pixels past the left
// margin, the last pixel of the travel. The value is not clamped here, so one outside lo..hi puts
// the thumb outside the travel.
int32 SliderThumbX(int32 left, int32 right, int32 value, int32 lo, int32 hi, int32 dpi) {
    return left + ScaleLength(1, dpi) +
           ((value - lo) * (SliderTravel(left, right, dpi) - 1)) / SliderRange(lo, hi);
}

int32 SliderValueAt(int32 left, int32 right, int32 h, int32 lo, int32 hi, int32 dpi) {
    int32 travel = SliderTravel(left, right, dpi);
    // A slider narrower than its margins would otherwise give a zero or negative divisor.
    if (travel < 1) travel = 1;
    int32 value = lo + ((h - (left + ScaleLength(1, dpi))) * SliderRange(lo, hi)) / travel;
    // The pointer may be beyond either end of the slider during a drag; the value then stays at
    // the nearer limit.
    if (value < lo) value = lo;
    if (value > hi) value = hi;
    return value;
}

bool FindReadoutPair(int32 id, int32* slider, int32* readout) {
    for (int k = 0; k < kSliderCount; ++k) {
        if (kSliderIds[k] == id || kReadoutIds[k] == id) {
            *slider = kSliderIds[k];
            *readout = kReadoutIds[k];
            return true;
        }
    }
    // Both outputs are left unwritten here, so callers must test the result before using them.
    return false;
}

void FormatReadout(int32 slider, int32 value, char text[16]) {
    // Slider 9 counts double above 50: 50 shows 50, 51 shows 52 and 100 shows 150. Only the text
    // changes, not the stored value.
    if (slider == 9 && value >= 51) value = 2 * value - 50;
    snprintf(text, 16, "%d", (int)value);
}

void FormatZoomPercent(int32 scale, char text[16]) {
    // Whole percent, truncated: a scale of 3 gives 33%. Scales below 1 count as 1, which also
    // avoids dividing by zero.
    snprintf(text, 16, "%d%%", (int)(100 / (scale < 1 ? 1 : scale)));
}

void FillControlRanges() {
    struct Range {
        int32 id, lo, hi;
    };
    // The twelve sliders, then the pickers 17, 66 and 21. Each id indexes the control tables
    // directly and must stay below kControlCount; entries for other ids are not touched.
    static const Range ranges[] = {
        {9, 2, 100},  {11, -100, 100}, {19, -100, 100}, {28, 0, 100}, {12, 0, 100},
        {15, 0, 100}, {52, 0, 100},    {27, 0, 100},    {55, 0, 100}, {42, 0, 100},
        {58, 0, 100}, {69, 0, 100},    {17, 1, 13},     {66, 1, 12},  {21, 1, 13},
    };
    for (const Range& r : ranges) {
        ControlMin[r.id] = r.lo;
        ControlMax[r.id] = r.hi;
    }
}

void FillControlBitmaps() {
    static const int32 pairs[][2] = {
        {9, 125},  {11, 136}, {12, 139}, {15, 129}, {19, 133}, {27, 140}, {28, 137}, {42, 221},
        {52, 138}, {55, 142}, {58, 130}, {69, 135}, {61, 223}, {62, 224}, {63, 225}, {65, 228},
    };
    // Each pair is a control id and its bitmap resource id: the twelve sliders first, then four
    // further controls.
    for (const auto& p : pairs) ControlBitmap[p[0]] = p[1];
}

namespace {

// Control id and the settings field it shows.
struct ControlField {
    int32 id;
    int32 FilterSettings::*field;
};
// Both copy directions run through this table, so a control added here is loaded and stored alike.
// The member pointer type admits only int32 fields.
const ControlField kControlFields[] = {
    {9, &FilterSettings::radius},         {11, &FilterSettings::height},
    {19, &FilterSettings::textureAmount}, {28, &FilterSettings::gloss},
    {12, &FilterSettings::glare},         {15, &FilterSettings::reflection},
    {52, &FilterSettings::glassiness},    {27, &FilterSettings::caustic},
    {55, &FilterSettings::iridescence},   {42, &FilterSettings::iriColors},
    {58, &FilterSettings::tarnish},       {69, &FilterSettings::textureScale},
    {21, &FilterSettings::shape},         {17, &FilterSettings::texturePreset},
    {66, &FilterSettings::blendMode},
};

}  // namespace

// Overwrites all the listed fields, so the control table must already hold the record's values;
// otherwise stale entries replace the settings.
void ControlsToSettings(FilterGlobals* g) {
    FilterSettings* s = Settings(g);
    if (s == nullptr) return;
    for (const ControlField& c : kControlFields) s->*c.field = ControlValue[c.id];
    DeriveLightAngles(g);
}

void CopySettingsToControls(FilterGlobals* g) {
    FilterSettings* s = Settings(g);
    if (s == nullptr) return;
    for (const ControlField& c : kControlFields) ControlValue[c.id] = s->*c.field;
    // Copied apart from the table, and in this direction only: ControlsToSettings does not write
    // causticGrey back.
    ControlValue[74] = s->causticGrey;
    DeriveLightAngles(g);
}

namespace {

// The knob's circle: 33 pixels at 96 dpi.
double PadRadius(int32 dpi) {
    return 33.0 * dpi / (double)kBaseDpi;
}

}  // namespace

// The stem base lies in the same direction as the knob, at roughly a third of its distance. For
// direction (1, 0) on a pad at (0, 0) at 96 dpi, the knob is at (75, 41) and the stem base at (52,
// 40).
void LightPadKnob(int32 left, int32 top, float x, float y, PadPoint* knob, PadPoint* stemBase, int32 dpi) {
    const double radius = PadRadius(dpi);
    double px = (double)x * radius;
    double py = (double)y * radius;
    knob->x = left + (int32)px + ScaleLength(42, dpi);
    knob->y = top + (int32)py + ScaleLength(41, dpi);
    stemBase->x = left + (int32)((px + 0.5) / 2.9) + ScaleLength(41, dpi);
    stemBase->y = top + (int32)((py + 0.5) / 2.9) + ScaleLength(40, dpi);
}

void LightPadDirection(int32 left, int32 top, int32 h, int32 v, float* x, float* y, int32 dpi) {
    const double radius = PadRadius(dpi);
    double dx = (double)(h - (left + ScaleLength(43, dpi)));
    double dy = (double)(v - (top + ScaleLength(41, dpi)));
    double r = sqrt(dx * dx + dy * dy);
    // Inside the circle the offset is divided by the radius, so the direction is shorter than 1;
    // outside, by its own length, which puts it on the rim. At 96 dpi, 11 pixels right of the
    // centre gives x = 0.33, and 66 pixels gives 1. The divisor cannot be zero, even at the
    // centre.
    if (r < radius) r = radius;
    *x = (float)(dx / r);
    *y = (float)(dy / r);
}

void LightPadNudge(float* x, float* y, int32 dx, int32 dy) {
    // The step is in pixels of the unscaled pad, so the divisor stays 33 at every dpi and one key
    // press turns the light equally far.
    double nx = (double)*x + dx / 33.0;
    double ny = (double)*y + dy / 33.0;
    const double r = sqrt(nx * nx + ny * ny);
    // Only a point beyond the rim is pulled back, along its own direction: (1, 0) moved down by 33
    // becomes (1, 1), then about (0.71, 0.71).
    if (r > 1.0) {
        nx /= r;
        ny /= r;
    }
    *x = (float)nx;
    *y = (float)ny;
}
