// The sliders' numeric readouts and the fixed labels, written right-aligned
// in the dialog's font over the readout fill or the background.
#include <string.h>

#include "control_math.h"
#include "dialog_parts_win32.h"
#include "dialog_scale.h"
#include "dialog_shared_win32.h"

namespace {

int TextWidth(HDC dc, HFONT font, const char* text, int length) {
    HGDIOBJ old = SelectObject(dc, font);
    SIZE extent = {0, 0};
    GetTextExtentPoint32A(dc, text, length, &extent);
    SelectObject(dc, old);
    return extent.cx;
}

int TextAscent(HDC dc, HFONT font) {
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICA metrics;
    const int ascent = GetTextMetricsA(dc, &metrics) ? metrics.tmAscent : 0;
    SelectObject(dc, old);
    return ascent;
}

}  // namespace

HFONT FittingFont(HDC dc, const char* text, int width, int* drawnWidth) {
    const int length = (int)strlen(text);
    int height = -DialogFontHeight();
    *drawnWidth = TextWidth(dc, DialogFont(), text, length);
    if (*drawnWidth <= width) return nullptr;
    // A text wider than its place (another font stands in for Arial, say)
    // is written in a smaller size of the same font, never cut off.
    HFONT font = nullptr;
    for (int h = height - 1; h >= 6; --h) {
        if (font != nullptr) DeleteObject(font);
        font = DialogFontOfHeight(-h);
        *drawnWidth = TextWidth(dc, font, text, length);
        if (*drawnWidth <= width) break;
    }
    return font;
}

void WriteRightAligned(HDC dc, RECT r, int verticalShift, const char* text) {
    r.bottom -= Px(2);
    OffsetRect(&r, 0, Px(verticalShift));
    OffsetRect(&r, 0, (r.bottom - r.top - Px(14)) / 2);
    const int length = (int)strlen(text);
    int width = 0;
    HFONT smaller = FittingFont(dc, text, r.right - r.left, &width);
    HFONT font = smaller != nullptr ? smaller : DialogFont();
    if (smaller != nullptr) {
        // On the line the full size would stand on; at the left edge when
        // even the smallest size is too wide.
        OffsetRect(&r, 0, TextAscent(dc, DialogFont()) - TextAscent(dc, smaller));
        if (width > r.right - r.left) width = r.right - r.left;
    }
    OffsetRect(&r, (r.right - r.left) - width, 0);
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, 0x000000);
    TextOutA(dc, r.left, r.top, text, length);
    SelectObject(dc, oldFont);
    if (smaller != nullptr) DeleteObject(smaller);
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
