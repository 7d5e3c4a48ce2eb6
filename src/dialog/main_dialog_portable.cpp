// Builds without a window system have no dialog: the run goes on as if the
// user had answered as set (confirmed, unless a host program asked for
// Cancel).
#include "main_dialog.h"

namespace {
int16 answer = noErr;
}  // namespace

void SetPortableDialogAnswer(int16 result) {
    answer = result;
}

void RunMainDialog(FilterGlobals* g) {
    if (answer != noErr) SetResult(g, answer);
}
