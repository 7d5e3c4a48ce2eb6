// Drawing helpers shared by the dialog's control families: control
// rectangles, the text font, bitmap resources, outlines and button faces.
#include "dialog_shared_win32.h"

#include "../platform/module_instance.h"
#include "dialog_parts_win32.h"
#include "dialog_scale.h"

// Gives the dialog's drawing code its common tools: control rectangles in the dialog's client
// pixels, the text font, bitmaps, outlines and button faces. Sizes derive from DialogDpi at each
// call, so a change of scale takes effect at the next drawing. Bitmaps are loaded afresh for every
// use and deleted afterwards; only the font is kept. A control that does not exist yields an empty
// rectangle.
RECT ControlRect(HWND dialog, int id) {
    RECT r = {0, 0, 0, 0};
    HWND control = GetDlgItem(dialog, id);
    if (control == nullptr) return r;
    GetClientRect(control, &r);
    MapWindowPoints(control, dialog, (POINT*)&r, 2);
    return r;
}

void InvalidateControl(HWND dialog, int id) {
    RECT r = ControlRect(dialog, id);
    // FALSE keeps the background from being erased first, which would flicker. For a missing
    // control the rectangle is empty and nothing is repainted.
    InvalidateRect(dialog, &r, FALSE);
}

HFONT DialogFontOfHeight(int height) {
    return CreateFontA(height, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 1, "Arial");
}

int DialogFontHeight() {
    // Eight points in pixels, negative so that it counts as character height without internal
    // leading: -11 at 96 dpi, -16 at 144.
    return -MulDiv(8, DialogDpi, 72);
}

// The font belongs to this function. Callers must not delete it or hold on to it across a change
// of DialogDpi, when the next call deletes it.
HFONT DialogFont() {
    // Made once for each scale and kept while the module is loaded.
    static HFONT font = nullptr;
    static int32 fontDpi = 0;
    if (font == nullptr || fontDpi != DialogDpi) {
        if (font != nullptr) DeleteObject(font);
        font = DialogFontOfHeight(DialogFontHeight());
        fontDpi = DialogDpi;
    }
    return font;
}

namespace {

HBITMAP LoadBitmapResource(int resourceId) {
    return (HBITMAP)LoadImageA((HINSTANCE)ModuleInstance(), MAKEINTRESOURCEA(resourceId), IMAGE_BITMAP, 0, 0,
                               LR_CREATEDIBSECTION);
}

}  // namespace

namespace {

bool OwnBitmapSize(HBITMAP bitmap, SIZE* size) {
    BITMAP info;
    if (bitmap == nullptr || GetObjectA(bitmap, sizeof info, &info) == 0) return false;
    size->cx = info.bmWidth;
    size->cy = info.bmHeight;
    return true;
}

}  // namespace

// Measures the 1x drawing and scales that: 101 pixels at 144 dpi become 152. On failure size is
// left untouched.
bool BitmapResourceSize(int resourceId, SIZE* size) {
    HBITMAP bitmap = LoadBitmapResource(resourceId);
    SIZE own;
    bool ok = OwnBitmapSize(bitmap, &own);
    if (ok) {
        size->cx = Px(own.cx);
        size->cy = Px(own.cy);
    }
    if (bitmap != nullptr) DeleteObject(bitmap);
    return ok;
}

void CopyBitmapScaled(HDC dc, HBITMAP bitmap, int x, int y, int width, int height) {
    SIZE own;
    if (!OwnBitmapSize(bitmap, &own)) return;
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, bitmap);
    if (own.cx == width && own.cy == height) {
        BitBlt(dc, x, y, width, height, source, 0, 0, SRCCOPY);
    } else {
        // A drawing of another size: scaled smoothly.
        POINT oldOrigin;
        const int oldMode = SetStretchBltMode(dc, HALFTONE);
        // HALFTONE stretching requires the brush origin to be set after the mode; both are put
        // back for the caller's later drawing.
        SetBrushOrgEx(dc, 0, 0, &oldOrigin);
        StretchBlt(dc, x, y, width, height, source, 0, 0, own.cx, own.cy, SRCCOPY);
        SetBrushOrgEx(dc, oldOrigin.x, oldOrigin.y, nullptr);
        SetStretchBltMode(dc, oldMode);
    }
    // The bitmap must leave the device context before the caller can delete it.
    SelectObject(source, old);
    DeleteDC(source);
}

HBITMAP LoadArtNearestScale(int resourceId) {
    // The drawing nearest the dialog's scale, then the larger, then 1x.
    const int32 preferred = ArtVariant(DialogDpi);
    // For resource 239 at 120 dpi the numbers tried are 1239, 2239 and 239. The caller deletes the
    // bitmap it gets.
    const int32 order[3] = {preferred, 2, 0};
    for (int32 variant : order) {
        HBITMAP bitmap = LoadBitmapResource(ArtResource(resourceId, variant));
        if (bitmap != nullptr) return bitmap;
    }
    return nullptr;
}

// The 1x drawing has to exist even when another is shown, because it alone fixes the size. With
// 100 pixels at 144 dpi the target is 150: a 150 pixel drawing is copied as it is, a 200 pixel one
// is shrunk.
void DrawBitmapResource(HDC dc, int resourceId, int x, int y) {
    HBITMAP base = LoadBitmapResource(resourceId);
    SIZE own;
    const bool known = OwnBitmapSize(base, &own);
    if (base != nullptr) DeleteObject(base);
    if (!known) return;  // missing art draws nothing
    HBITMAP bitmap = LoadArtNearestScale(resourceId);
    CopyBitmapScaled(dc, bitmap, x, y, Px(own.cx), Px(own.cy));
    if (bitmap != nullptr) DeleteObject(bitmap);
}

namespace {

void FillColour(HDC dc, int l, int t, int r, int b, COLORREF colour) {
    RECT area = {l, t, r, b};
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &area, brush);
    DeleteObject(brush);
}

}  // namespace

void DrawOutline(HDC dc, int l, int t, int r, int b, COLORREF first, COLORREF second) {
    const int w = LineWidth(DialogDpi);
    if (w > 1) {
        // The same bands, w pixels wide, inside the rectangle.
        FillColour(dc, l, t, l + w, b + 1, first);
        FillColour(dc, l, t, r + 1, t + w, first);
        FillColour(dc, r - w + 1, t + w, r + 1, b + 1, second);
        FillColour(dc, l + w, b - w + 1, r + 1, b + 1, second);
        return;
    }
    HPEN firstPen = CreatePen(PS_SOLID, 1, first);
    HPEN secondPen = CreatePen(PS_SOLID, 1, second);
    HGDIOBJ old = SelectObject(dc, firstPen);
    MoveToEx(dc, l, b, nullptr);
    LineTo(dc, l, t);
    LineTo(dc, r, t);
    // LineTo does not draw its end point, so this one-pixel step is what colours the corner at r,
    // t.
    LineTo(dc, r, t + 1);
    SelectObject(dc, secondPen);
    LineTo(dc, r, b);
    LineTo(dc, l, b);
    SelectObject(dc, old);
    DeleteObject(firstPen);
    DeleteObject(secondPen);
}

namespace {

void OutlineAround(HDC dc, const RECT* r, COLORREF first, COLORREF second) {
    DrawOutline(dc, r->left, r->top, r->right, r->bottom, first, second);
}

}  // namespace

// Treats right and bottom as part of the button and shrinks r in place, leaving the caller the
// inner area. At line width 1, a focused button of 0, 0, 59, 19 comes back as 3, 3, 56, 16. Grey
// overrides pressed and focused and takes off a single line.
void DrawButtonFace(HDC dc, RECT* r, bool pressed, bool focused, bool grey, COLORREF c) {
    // The mask darkens the colour slightly: 0xFFFFFF becomes 0xDEDEDE, so the white highlight line
    // stands out from the face.
    const COLORREF face = c & 0xDEDEDE;
    const int w = LineWidth(DialogDpi);
    if (grey) {
        OutlineAround(dc, r, 0xAFAFAF, 0xAFAFAF);
        InflateRect(r, -w, -w);
        FillColour(dc, r->left, r->top, r->right + 1, r->bottom + 1, face);
        return;
    }
    if (focused) {
        OutlineAround(dc, r, 0x000000, 0x000000);
        InflateRect(r, -w, -w);
    }
    if (!pressed) {
        OutlineAround(dc, r, 0xF0F0F0, 0x000000);
        InflateRect(r, -w, -w);
        OutlineAround(dc, r, 0xFFFFFF, 0x808080);
    } else {
        OutlineAround(dc, r, 0x000000, 0x000000);
        InflateRect(r, -w, -w);
        OutlineAround(dc, r, 0x808080, 0x808080);
    }
    InflateRect(r, -w, -w);
    FillColour(dc, r->left, r->top, r->right + 1, r->bottom + 1, face);
}
