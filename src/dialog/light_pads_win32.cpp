// The two light pads: a shaded ball with a knob where the light stands, and
// the tracking step that moves the light with the pointer.
#include "control_math.h"
#include "dialog_parts_win32.h"
#include "dialog_scale.h"
#include "dialog_shared_win32.h"
#include "../platform/module_instance.h"

namespace {
const int kKnobIcon = 122;
}

void DrawLightPad(HWND dialog, int id, float x, float y, float z) {
    RECT r = ControlRect(dialog, id);
    HDC dc = GetDC(dialog);
    DrawBitmapResource(dc, id == 33 ? 218 : 219, r.left, r.top);
    PadPoint knob, base;
    LightPadKnob(r.left, r.top, x, y, &knob, &base, DialogDpi);
    // A light below the surface gets a magenta stem.
    HPEN pen = CreatePen(PS_SOLID, LineWidth(DialogDpi), z >= 0.0f ? 0x00FFFF : 0xFF00FF);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, base.x, base.y, nullptr);
    LineTo(dc, knob.x, knob.y);
    SelectObject(dc, old);
    DeleteObject(pen);
    const int size = Px(32);
    HICON icon = (HICON)LoadImageA((HINSTANCE)ModuleInstance(), MAKEINTRESOURCEA(kKnobIcon), IMAGE_ICON, size,
                                   size, 0);
    if (icon != nullptr) {
        DrawIconEx(dc, knob.x - Px(2), knob.y - Px(2), icon, size, size, 0, nullptr, DI_NORMAL);
        DestroyIcon(icon);
    }
    ReleaseDC(dialog, dc);
}

void TrackLightPad(HWND dialog, FilterGlobals* g, POINT p, int id, float direction[3]) {
    FilterSettings* s = Settings(g);
    s->mousePoint = TrackingPoint(p);
    if (SamePoint(s->mousePoint, s->lastMousePoint)) {
        s->lastMousePoint = s->mousePoint;
        return;
    }
    RECT r = ControlRect(dialog, id);
    LightPadDirection(r.left, r.top, s->mousePoint.h, s->mousePoint.v, &direction[0], &direction[1],
                      DialogDpi);
    DrawLightPad(dialog, id, direction[0], direction[1], direction[2]);
    s->lastMousePoint = s->mousePoint;
}
