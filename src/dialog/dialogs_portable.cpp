// The about box and the memory report without a window system: plain text on
// the standard streams.
#include <stdio.h>

#include "dialogs.h"
#include "platform/about_text.h"

void AboutBox(AboutRecord*) {
    WriteAboutText(stdout);
    fflush(stdout);
}

void ReportNotEnoughMemory() {
    fputs("The filter cannot run because it can't get enough RAM (memory). Try re-selecting the image.\n",
          stderr);
}
