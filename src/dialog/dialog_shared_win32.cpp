// Drawing helpers shared by the dialog's control families: control
// rectangles, the text font, bitmap resources, outlines and button faces.
#include "dialog_shared_win32.h"

#include "../platform/module_instance.h"
#include "dialog_parts_win32.h"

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
    InvalidateRect(dialog, &r, FALSE);
}

HFONT DialogFont() {
    // Made once and kept while the module is loaded.
    static HFONT font = nullptr;
    if (font == nullptr) {
        font = CreateFontA(-MulDiv(8, 96, 72), 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 1, "Arial");
    }
    return font;
}

namespace {

HBITMAP LoadBitmapResource(int resourceId) {
    return (HBITMAP)LoadImageA((HINSTANCE)ModuleInstance(), MAKEINTRESOURCEA(resourceId), IMAGE_BITMAP, 0, 0,
                               LR_CREATEDIBSECTION);
}

}  // namespace

bool BitmapResourceSize(int resourceId, SIZE* size) {
    HBITMAP bitmap = LoadBitmapResource(resourceId);
    if (bitmap == nullptr) return false;
    BITMAP info;
    bool ok = GetObjectA(bitmap, sizeof info, &info) != 0;
    if (ok) {
        size->cx = info.bmWidth;
        size->cy = info.bmHeight;
    }
    DeleteObject(bitmap);
    return ok;
}

void DrawBitmapResource(HDC dc, int resourceId, int x, int y) {
    HBITMAP bitmap = LoadBitmapResource(resourceId);
    if (bitmap == nullptr) return;  // missing art draws nothing
    BITMAP info;
    if (GetObjectA(bitmap, sizeof info, &info) != 0) {
        HDC source = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(source, bitmap);
        BitBlt(dc, x, y, info.bmWidth, info.bmHeight, source, 0, 0, SRCCOPY);
        SelectObject(source, old);
        DeleteDC(source);
    }
    DeleteObject(bitmap);
}

void DrawOutline(HDC dc, int l, int t, int r, int b, COLORREF first, COLORREF second) {
    HPEN firstPen = CreatePen(PS_SOLID, 1, first);
    HPEN secondPen = CreatePen(PS_SOLID, 1, second);
    HGDIOBJ old = SelectObject(dc, firstPen);
    MoveToEx(dc, l, b, nullptr);
    LineTo(dc, l, t);
    LineTo(dc, r, t);
    LineTo(dc, r, t + 1);
    SelectObject(dc, secondPen);
    LineTo(dc, r, b);
    LineTo(dc, l, b);
    SelectObject(dc, old);
    DeleteObject(firstPen);
    DeleteObject(secondPen);
}

namespace {

void FillColour(HDC dc, int l, int t, int r, int b, COLORREF colour) {
    RECT area = {l, t, r, b};
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &area, brush);
    DeleteObject(brush);
}

void OutlineAround(HDC dc, const RECT* r, COLORREF first, COLORREF second) {
    DrawOutline(dc, r->left, r->top, r->right, r->bottom, first, second);
}

}  // namespace

void DrawButtonFace(HDC dc, RECT* r, bool pressed, bool focused, bool grey, COLORREF c) {
    const COLORREF face = c & 0xDEDEDE;
    if (grey) {
        OutlineAround(dc, r, 0xAFAFAF, 0xAFAFAF);
        InflateRect(r, -1, -1);
        FillColour(dc, r->left, r->top, r->right + 1, r->bottom + 1, face);
        return;
    }
    if (focused) {
        OutlineAround(dc, r, 0x000000, 0x000000);
        InflateRect(r, -1, -1);
    }
    if (!pressed) {
        OutlineAround(dc, r, 0xF0F0F0, 0x000000);
        InflateRect(r, -1, -1);
        OutlineAround(dc, r, 0xFFFFFF, 0x808080);
    } else {
        OutlineAround(dc, r, 0x000000, 0x000000);
        InflateRect(r, -1, -1);
        OutlineAround(dc, r, 0x808080, 0x808080);
    }
    InflateRect(r, -1, -1);
    FillColour(dc, r->left, r->top, r->right + 1, r->bottom + 1, face);
}
