// The main dialog's parts as its window procedure calls them (Windows build).
// Every part draws through its own device context fetched for the dialog.
#pragma once
#include <windows.h>

#include "../core/globals.h"
#include "cancel_backup.h"

// The copy Cancel puts back, taken at the dialog's start.
extern CancelBackup DialogCancelBackup;

// Layout: the client area of 680 x 370 pixels, every control at its pixel
// rectangle, all scaled to DialogDpi, and the dialog placed over its parent.
void LayoutDialog(HWND dialog);
// The dots per inch of the dialog's window, as the dialog uses them.
int32 WindowDpi(HWND dialog);
// The screen's logical pixels per inch, the scale of the system's metrics.
int32 WindowSystemDpi();
// Control id's rectangle in the layout at DialogDpi (client pixels).
RECT LayoutRect(int id);
void PlaceOverParent(HWND dialog);
// The control under point p (dialog client pixels), in the dialog's hit order;
// -1 when none.
int HitTestControl(HWND dialog, POINT p);
bool PointInControl(HWND dialog, int id, POINT p);

// Painting.
void PaintBackground(HWND dialog, HDC dc);
void PaintDialog(HWND dialog);
// id is the word parameter of WM_DRAWITEM: 0 for a picture-menu item.
BOOL DrawDialogItem(HWND dialog, int id, const DRAWITEMSTRUCT* request);

// Commands and mouse input; each returns the dialog procedure's answer.
INT_PTR DialogCommand(HWND dialog, int id, int code);
INT_PTR DialogPress(HWND dialog, WPARAM wParam, LPARAM lParam);
INT_PTR DialogMove(HWND dialog, LPARAM lParam);
INT_PTR DialogRelease(HWND dialog);
// Copies the record into the controls and asks for their repaint.
void SettingsToControls(FilterGlobals* g, HWND dialog, bool refreshPictures);
// Renders and shows the preview when Auto preview is on.
void UpdatePreview(HWND dialog, FilterGlobals* g);
// Renders the preview (when the host can show one).
void RenderPreviewNow(FilterGlobals* g);
void SetZoomMarks(HWND dialog, FilterGlobals* g);

// The texture well's click: a texture picture file; returns whether the
// preview is to be rendered. ClickTextureWell also renders it.
bool OpenTexturePictureFromWell(HWND dialog, FilterGlobals* g);
void ClickTextureWell(HWND dialog, FilterGlobals* g);

// The keyboard: the drawn controls become Tab stops (at the start, after the
// layout), the focused one's mark, and a key for control id (true when it
// was taken).
void MakeKeyboardStops(HWND dialog);
void DrawFocusMark(HWND dialog);
bool DialogKey(HWND dialog, int id, int key);

// Preview display: has the host draw the proxy's output into control 35.
void DrawPreview(HWND dialog, FilterGlobals* g, bool erase);

// Sliders, readouts, labels and toggles.
void DrawSlider(HWND dialog, int id);
void TrackSlider(HWND dialog, FilterGlobals* g, POINT p, int id);
void DrawReadout(HWND dialog, int id);
void DrawLabel(HWND dialog, int id);
void DrawToggle(HWND dialog, int id, int32 state);
void TrackToggle(HWND dialog, FilterGlobals* g, POINT p, int id, int32* value);

// Light pads 33 and 45.
void DrawLightPad(HWND dialog, int id, float x, float y, float z);
void TrackLightPad(HWND dialog, FilterGlobals* g, POINT p, int id, float direction[3]);

// Buttons and swatches.
void DrawTextButton(HWND dialog, int id, const DRAWITEMSTRUCT* request, COLORREF c, const char* text,
                    bool grey);
void DrawIconButton(HWND dialog, int id, const DRAWITEMSTRUCT* request);
void DrawZoomButton(HWND dialog, int id, const DRAWITEMSTRUCT* request, FilterGlobals* g);
void DrawColorSwatch(HWND dialog, int id, const DRAWITEMSTRUCT* request, const uint16 colour[3]);
// An outline: first colour on the left and top edges,
// second colour on the right and bottom edges, corners r and b included.
void DrawOutline(HDC dc, int l, int t, int r, int b, COLORREF first, COLORREF second);
// Size bitmap resource id is drawn at (its own scaled to the dialog's dpi);
// false when the module has none.
bool BitmapResourceSize(int resourceId, SIZE* size);
// Writes text right-aligned into rectangle r with the labels' placement, in
// a smaller size of the dialog's font when it would not fit.
void WriteRightAligned(HDC dc, RECT r, int verticalShift, const char* text);
// A smaller size of the dialog's font in which text fits width pixels (the
// caller deletes it), or null when the dialog's font fits; drawnWidth gets
// the text's width in the font to use.
HFONT FittingFont(HDC dc, const char* text, int width, int* drawnWidth);

// Colour choice: the host's colour picker when offered, else the system's.
bool PickColor(FilterGlobals* g, const char* prompt, uint16 colour[3]);

// Stores point p as a tracking point (vertical first).
inline Point TrackingPoint(POINT p) {
    Point q = {(int16)p.y, (int16)p.x};
    return q;
}
inline bool SamePoint(Point a, Point b) {
    return a.v == b.v && a.h == b.h;
}
