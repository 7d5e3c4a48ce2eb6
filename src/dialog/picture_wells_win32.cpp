// Placeholder bodies until the wells are drawn and tracked.
#include "picture_wells_win32.h"

void DrawWorldButton(HWND, const DRAWITEMSTRUCT*, FilterGlobals*) {}
void DrawTextureWell(HWND, FilterGlobals*) {}
void TrackTextureWell(HWND, FilterGlobals*, POINT) {}
