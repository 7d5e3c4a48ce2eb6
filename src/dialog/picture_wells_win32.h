// The environment button and the texture well (Windows build).
#pragma once
#include <windows.h>

#include "../core/globals.h"

void DrawWorldButton(HWND dialog, const DRAWITEMSTRUCT* request, FilterGlobals* g);
void DrawTextureWell(HWND dialog, FilterGlobals* g);
// One tracking step while the texture well holds the capture.
void TrackTextureWell(HWND dialog, FilterGlobals* g, POINT p);
