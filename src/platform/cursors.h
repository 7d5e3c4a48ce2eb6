// The mouse cursors the dialog shows: the system's wait and arrow cursors and
// the module's closed and open hands (cursor resources 107 and 108). The
// portable build has no pointer and shows nothing.
#pragma once

void ShowWaitCursor();
void ShowArrowCursor();
void ShowClosedHandCursor();
void ShowOpenHandCursor();
// The size of the hands from now on: 32 pixels at 96 dpi, scaled to dpi.
void SetHandCursorDpi(int dpi);
