// No pointer without a window system.
#include "cursors.h"

void ShowWaitCursor() {}
void ShowArrowCursor() {}
void ShowClosedHandCursor() {}
void ShowOpenHandCursor() {}
void SetHandCursorDpi(int) {}
