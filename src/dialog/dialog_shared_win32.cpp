// Placeholder bodies until the dialog's drawing helpers are written.
#include "dialog_shared_win32.h"

RECT ControlRect(HWND, int) {
    RECT r = {0, 0, 0, 0};
    return r;
}
void InvalidateControl(HWND, int) {}
HFONT DialogFont() {
    return nullptr;
}
void DrawBitmapResource(HDC, int, int, int) {}
void DrawButtonFace(HDC, RECT*, bool, bool, bool, COLORREF) {}
