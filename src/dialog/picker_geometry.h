// The arithmetic of the picker popups, free of any window system: where a
// list opens on the screen and which row the pointer is over.
#pragma once
#include "../core/pi_types.h"

enum { kPickerRowHeight = 36 };

// Top edge of a list listHeight pixels tall opened at pointer height
// pointerY: centred on the pointer, moved down to 0 or up to end at the
// screen's bottom when it would leave the screen.
int32 PopupTop(int32 pointerY, int32 listHeight, int32 screenHeight);

// Width of a list item before its name: the system's check mark and 36.
// A blend name is written 52 pixels in, so a check mark narrower than 20
// pixels counts as 20: every name then ends 4 pixels inside its row.
int32 PickerItemBaseWidth(int32 checkMarkWidth);

// The row (1 = top) under client point (x, y) of a list listWidth wide with
// itemCount rows of rowHeight pixels; 0 when the point is left of, right of,
// above or below it.
int32 PopupHotRow(int32 x, int32 y, int32 listWidth, int32 itemCount, int32 rowHeight = kPickerRowHeight);
