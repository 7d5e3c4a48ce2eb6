// Without a window system there is nothing to draw into: displayPixels only
// records what it was asked to show.
#include "host_internal.h"

void DrawHostPixels(const uint8*, int32, int32, int32, int32, int32, void*) {}

intptr_t NewHostWindow(const char*) {
    return 0;
}
void DeleteHostWindow(intptr_t) {}
