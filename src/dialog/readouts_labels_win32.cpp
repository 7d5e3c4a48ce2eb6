// The sliders' numeric readouts and the fixed labels, written right-aligned
// in the dialog's font over the readout fill or the background.
#include <string.h>

#include "control_math.h"
#include "dialog_parts_win32.h"
#include "dialog_scale.h"
#include "dialog_shared_win32.h"

void WriteRightAligned(HDC dc, RECT r, int verticalShift, const char* text) {
    r.bottom -= Px(2);
    OffsetRect(&r, 0, Px(verticalShift));
    OffsetRect(&r, 0, (r.bottom - r.top - Px(14)) / 2);
    HGDIOBJ oldFont = SelectObject(dc, DialogFont());
    SIZE extent = {0, 0};
    int length = (int)strlen(text);
    GetTextExtentPoint32A(dc, text, length, &extent);
    OffsetRect(&r, (r.right - r.left) - extent.cx, 0);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, 0x000000);
    TextOutA(dc, r.left, r.top, text, length);
    SelectObject(dc, oldFont);
}

void DrawReadout(HWND dialog, int id) {
    int32 slider = 0, readout = 0;
    if (!FindReadoutPair(id, &slider, &readout)) return;
    RECT r = ControlRect(dialog, readout);
    HDC dc = GetDC(dialog);
    RECT fill = {r.left, r.top, r.right, r.bottom - Px(3)};
    HBRUSH brush = CreateSolidBrush(0xEEEEEE);
    FillRect(dc, &fill, brush);
    DeleteObject(brush);
    char text[16];
    FormatReadout(slider, ControlValue[slider], text);
    WriteRightAligned(dc, r, -1, text);
    ReleaseDC(dialog, dc);
}

void DrawLabel(HWND dialog, int id) {
    for (const LabelText& label : kLabels) {
        if (label.id != id) continue;
        HDC dc = GetDC(dialog);
        WriteRightAligned(dc, ControlRect(dialog, id), -2, label.text);
        ReleaseDC(dialog, dc);
        return;
    }
}
