// The arithmetic of the dialog's controls, free of any window system: slider
// positions and values, readout and percentage texts, light pad points and
// directions, and the copies between the control table and the settings.
#pragma once
#include "../core/globals.h"
#include "dialog_scale.h"

// Slider geometry for a slider rectangle from left to right (exclusive), at
// dpi: the thumb's margins scale with the rectangle.
int32 SliderTravel(int32 left, int32 right, int32 dpi = kBaseDpi);
int32 SliderThumbX(int32 left, int32 right, int32 value, int32 lo, int32 hi, int32 dpi = kBaseDpi);
// The value under horizontal position h, clamped to lo..hi.
int32 SliderValueAt(int32 left, int32 right, int32 h, int32 lo, int32 hi, int32 dpi = kBaseDpi);

// The slider and readout ids of the pair that id belongs to; false when id is
// neither a slider nor a readout.
bool FindReadoutPair(int32 id, int32* slider, int32* readout);
// The text of slider's readout for value (Radius shows the effective radius).
void FormatReadout(int32 slider, int32 value, char text[16]);
// The preview's percentage at reduction factor scale: "100%", "50%", ...
void FormatZoomPercent(int32 scale, char text[16]);

// The twelve sliders in drawing order, the readouts, the labels.
enum { kSliderCount = 12, kLabelCount = 14 };
extern const int32 kSliderIds[kSliderCount];
extern const int32 kReadoutIds[kSliderCount];
struct LabelText {
    int32 id;
    const char* text;
};
extern const LabelText kLabels[kLabelCount];

// Fills ControlMin, ControlMax and ControlBitmap for a dialog start.
void FillControlRanges();
void FillControlBitmaps();

// Control values to the settings record, then the light angles.
void ControlsToSettings(FilterGlobals* g);
// The settings record to the control values (and causticGrey to toggle 74),
// then the light angles.
void CopySettingsToControls(FilterGlobals* g);

// Light pads: the knob point and the stem base for direction (x, y) on a pad
// whose rectangle starts at (left, top), at dpi (the knob's circle, 33
// pixels at 96, and the centre scale with the pad).
struct PadPoint {
    int32 x;
    int32 y;
};
void LightPadKnob(int32 left, int32 top, float x, float y, PadPoint* knob, PadPoint* stemBase,
                  int32 dpi = kBaseDpi);
// The direction (x, y) for the pointer at (h, v) over a pad at (left, top).
void LightPadDirection(int32 left, int32 top, int32 h, int32 v, float* x, float* y, int32 dpi = kBaseDpi);
// The direction after an arrow key: the knob moved by (dx, dy) pixels of the
// 96 dpi pad, kept within the circle.
void LightPadNudge(float* x, float* y, int32 dx, int32 dy);

// Toggle state to draw: 0 off, 1 on, 2 off and pressed, 3 on and pressed.
inline int32 ToggleState(int32 value, bool inside) {
    return inside ? value + 2 : value;
}
