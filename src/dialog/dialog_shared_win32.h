// Drawing helpers shared by the dialog's control families (Windows build).
#pragma once
#include <windows.h>

#include "control_tables.h"

// The client rectangle of control id in dialog client coordinates.
RECT ControlRect(HWND dialog, int id);
// Invalidates control id's rectangle without erasing, which makes the next
// WM_PAINT repaint every custom element.
void InvalidateControl(HWND dialog, int id);
// The dialog's text font: "Arial", 8 points at the dialog's dpi (height -11
// at 96), default weight.
HFONT DialogFont();
int DialogFontHeight();
// The same font at another height (the caller deletes it).
HFONT DialogFontOfHeight(int height);
// Draws bitmap resource id's art with its top-left corner at (x, y), at its
// own size scaled to the dialog's dpi, from the drawing nearest that scale.
void DrawBitmapResource(HDC dc, int resourceId, int x, int y);
// The bitmap resource's drawing nearest the dialog's scale (the caller
// deletes it); null when the module has none.
HBITMAP LoadArtNearestScale(int resourceId);
// Copies the whole of bitmap to width x height at (x, y): a plain copy at its
// own size, else scaled smoothly.
void CopyBitmapScaled(HDC dc, HBITMAP bitmap, int x, int y, int width, int height);
// The bevelled face of an owner-drawn button on rectangle r (dialog client
// coordinates), face colour c; r is left at the inside of the bevel.
void DrawButtonFace(HDC dc, RECT* r, bool pressed, bool focused, bool grey, COLORREF c);
