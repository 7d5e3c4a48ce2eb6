// The owner-drawn push buttons: text buttons, icon buttons, the preview's
// percentage and the colour swatches, each on a bevelled face.
#include <string.h>

#include "control_math.h"
#include "dialog_parts_win32.h"
#include "dialog_scale.h"
#include "dialog_shared_win32.h"

namespace {

bool Pressed(const DRAWITEMSTRUCT* request) {
    return (request->itemState & ODS_SELECTED) != 0;
}
bool Focused(const DRAWITEMSTRUCT* request) {
    return (request->itemState & ODS_FOCUS) != 0;
}

void FocusMark(HDC dc, const DRAWITEMSTRUCT* request, RECT r) {
    if (!Focused(request)) return;
    RECT mark = {r.left + Px(4), r.top + Px(4), r.right - Px(3), r.bottom - Px(3)};
    DrawFocusRect(dc, &mark);
}

// Centres text horizontally in r, its top at the caption line of a button of
// r's height (one pixel lower when pressed).
void WriteCaption(HDC dc, RECT r, bool pressed, bool grey, const char* text) {
    int p = pressed ? Px(1) : 0;
    OffsetRect(&r, p, p + (r.bottom - r.top - Px(16)) / 2 + Px(2));
    OffsetRect(&r, Px(1), -Px(1));
    // A caption wider than the button is written smaller, on the same line.
    int width = 0;
    HFONT smaller = FittingFont(dc, text, r.right - r.left - Px(4), &width);
    if (smaller != nullptr) {
        TEXTMETRICA full, small;
        HGDIOBJ old = SelectObject(dc, DialogFont());
        GetTextMetricsA(dc, &full);
        SelectObject(dc, smaller);
        GetTextMetricsA(dc, &small);
        SelectObject(dc, old);
        OffsetRect(&r, 0, full.tmAscent - small.tmAscent);
    }
    HGDIOBJ oldFont = SelectObject(dc, smaller != nullptr ? smaller : DialogFont());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, grey ? 0xAFAFAF : 0x000000);
    DrawTextA(dc, text, (int)strlen(text), &r, DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, oldFont);
    if (smaller != nullptr) DeleteObject(smaller);
}

}  // namespace

void DrawTextButton(HWND dialog, int id, const DRAWITEMSTRUCT* request, COLORREF c, const char* text,
                    bool grey) {
    RECT r = ControlRect(dialog, id);
    HDC dc = GetDC(dialog);
    RECT face = r;
    DrawButtonFace(dc, &face, Pressed(request), Focused(request), grey, c);
    WriteCaption(dc, r, Pressed(request), grey, text);
    FocusMark(dc, request, r);
    ReleaseDC(dialog, dc);
}

void DrawIconButton(HWND dialog, int id, const DRAWITEMSTRUCT* request) {
    RECT r = ControlRect(dialog, id);
    HDC dc = GetDC(dialog);
    RECT face = r;
    DrawButtonFace(dc, &face, Pressed(request), Focused(request), false, 0xFFFFFF);
    int p = Pressed(request) ? Px(1) : 0;
    RECT at = r;
    OffsetRect(&at, p, p);
    SIZE size;
    if (BitmapResourceSize(ControlBitmap[id], &size)) {
        OffsetRect(&at, (r.right - r.left + Px(1) - size.cx) / 2, (r.bottom - r.top + Px(1) - size.cy) / 2);
        DrawBitmapResource(dc, ControlBitmap[id], at.left, at.top);
    }
    FocusMark(dc, request, r);
    ReleaseDC(dialog, dc);
}

void DrawZoomButton(HWND dialog, int id, const DRAWITEMSTRUCT* request, FilterGlobals* g) {
    char text[16];
    FilterSettings* s = Settings(g);
    FormatZoomPercent(s != nullptr ? s->previewScale : 1, text);
    HBRUSH brush = CreateSolidBrush(0xDEDEDE);
    FillRect(request->hDC, &request->rcItem, brush);
    DeleteObject(brush);
    HDC dc = GetDC(dialog);
    WriteCaption(dc, ControlRect(dialog, id), Pressed(request), false, text);
    // A Tab stop like the others, it shows the focus too.
    FocusMark(dc, request, ControlRect(dialog, id));
    ReleaseDC(dialog, dc);
}

void DrawColorSwatch(HWND dialog, int id, const DRAWITEMSTRUCT* request, const uint16 colour[3]) {
    RECT r = ControlRect(dialog, id);
    HDC dc = GetDC(dialog);
    RECT face = r;
    DrawButtonFace(dc, &face, Pressed(request), Focused(request), false, 0xFFFFFF);
    // Inside the face's two outlines (and the focus outline).
    const int w = LineWidth(DialogDpi);
    const int inset = 2 * w + (Focused(request) ? w : 0);
    RECT fill = {r.left + inset, r.top + inset, r.right + 1 - inset, r.bottom + 1 - inset};
    HBRUSH brush = CreateSolidBrush(RGB(colour[0] >> 8, colour[1] >> 8, colour[2] >> 8));
    FillRect(dc, &fill, brush);
    DeleteObject(brush);
    FocusMark(dc, request, r);
    ReleaseDC(dialog, dc);
}
