// The dialog's module-wide control tables, indexed by control id (0..99):
// each slider's, picker's and toggle's current value, the sliders' and
// pickers' ranges, and the bitmap resource drawn for a track or icon button.
#pragma once
#include "../core/globals.h"

enum { kControlCount = 100 };

extern int32 ControlValue[kControlCount];
extern int32 ControlMin[kControlCount];
extern int32 ControlMax[kControlCount];
extern int32 ControlBitmap[kControlCount];

// The block the open dialog was started with (null when none is open).
extern FilterGlobals* DialogGlobals;
