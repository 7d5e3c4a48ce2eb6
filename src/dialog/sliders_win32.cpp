// The twelve sliders: a track bitmap with the thumb at the value's place, and
// the tracking step that turns the pointer into a value.
#include "control_math.h"
#include "dialog_parts_win32.h"
#include "dialog_scale.h"
#include "dialog_shared_win32.h"

namespace {
const int kThumbBitmap = 120;
}

void DrawSlider(HWND dialog, int id) {
    RECT r = ControlRect(dialog, id);
    HDC dc = GetDC(dialog);
    DrawBitmapResource(dc, ControlBitmap[id], r.left, r.top);
    int32 x = SliderThumbX(r.left, r.right, ControlValue[id], ControlMin[id], ControlMax[id], DialogDpi);
    DrawBitmapResource(dc, kThumbBitmap, x, r.top + Px(1));
    ReleaseDC(dialog, dc);
}

void TrackSlider(HWND dialog, FilterGlobals* g, POINT p, int id) {
    FilterSettings* s = Settings(g);
    s->mousePoint = TrackingPoint(p);
    // The thumb sits a little left of the pointer.
    s->mousePoint.h = (int16)(s->mousePoint.h - Px(4));
    if (SamePoint(s->mousePoint, s->lastMousePoint)) {
        s->lastMousePoint = s->mousePoint;
        return;
    }
    RECT r = ControlRect(dialog, id);
    ControlValue[id] =
        SliderValueAt(r.left, r.right, s->mousePoint.h, ControlMin[id], ControlMax[id], DialogDpi);
    DrawSlider(dialog, id);
    DrawReadout(dialog, id);
    s->lastMousePoint = s->mousePoint;
}
