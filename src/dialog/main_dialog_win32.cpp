// The Windows dialog is not wired up yet: the run goes on as if the user had
// confirmed the current settings.
#include "main_dialog.h"

void SetPortableDialogAnswer(int16) {}

void RunMainDialog(FilterGlobals*) {}
