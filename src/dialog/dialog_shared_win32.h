// Drawing helpers shared by the dialog's control families (Windows build).
#pragma once
#include <windows.h>

#include "control_tables.h"

// The client rectangle of control id in dialog client coordinates.
RECT ControlRect(HWND dialog, int id);
// Invalidates control id's rectangle without erasing, which makes the next
// WM_PAINT repaint every custom element.
void InvalidateControl(HWND dialog, int id);
// The dialog's text font: "Arial", height -11, default weight.
HFONT DialogFont();
// Draws bitmap resource id with its top-left corner at (x, y), own size.
void DrawBitmapResource(HDC dc, int resourceId, int x, int y);
// The bevelled face of an owner-drawn button on rectangle r (dialog client
// coordinates), face colour c; r is left at the inside of the bevel.
void DrawButtonFace(HDC dc, RECT* r, bool pressed, bool focused, bool grey, COLORREF c);
