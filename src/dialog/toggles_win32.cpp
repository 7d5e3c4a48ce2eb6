// The two toggle boxes: Auto preview (39) and the grey caustic (74), each in
// one of four states, off or on, pressed or not.
#include "control_math.h"
#include "dialog_parts_win32.h"
#include "dialog_scale.h"
#include "dialog_shared_win32.h"

namespace {

// An id other than 74 takes the autoPreview table, and a state outside 0 to 3 counts as 0: id 74
// gives 149 for state 2 and 148 for state 7.
int StateBitmap(int id, int32 state) {
    static const int caustic[4] = {148, 150, 149, 151};
    static const int autoPreview[4] = {237, 238, 234, 236};
    if (state < 0 || state > 3) state = 0;
    return id == 74 ? caustic[state] : autoPreview[state];
}

}  // namespace

void DrawToggle(HWND dialog, int id, int32 state) {
    RECT r = ControlRect(dialog, id);
    HDC dc = GetDC(dialog);
    const int w = LineWidth(DialogDpi);
    RECT box = {r.left - Px(1), r.top + Px(1), r.right - Px(5), r.bottom - Px(3)};
    DrawOutline(dc, box.left, box.top, box.right, box.bottom, 0x808080, 0xF0F0F0);
    DrawOutline(dc, box.left + w, box.top + w, box.right - w, box.bottom - w, 0x000000, 0xFFFFFF);
    DrawBitmapResource(dc, StateBitmap(id, state), r.left + Px(1), r.top + Px(3));
    ReleaseDC(dialog, dc);
}

// One tracking step of a press. It redraws the box only when the pointer has moved since the last
// step, and assigns nothing to *value itself.
void TrackToggle(HWND dialog, FilterGlobals* g, POINT p, int id, int32* value) {
    FilterSettings* s = Settings(g);
    s->mousePoint = TrackingPoint(p);
    bool inside = PointInControl(dialog, id, p);
    // Set before the early return, so the pressed flag is current even when nothing is redrawn.
    ControlValue[id] = inside ? 1 : 0;
    if (SamePoint(s->mousePoint, s->lastMousePoint)) {
        s->lastMousePoint = s->mousePoint;
        return;
    }
    DrawToggle(dialog, id, ToggleState(*value, inside));
    s->lastMousePoint = s->mousePoint;
}
