// Builds without a window system have no dialog: the run goes on as if the
// user had confirmed the current settings.
#include "main_dialog.h"

void RunMainDialog(FilterGlobals*) {}
