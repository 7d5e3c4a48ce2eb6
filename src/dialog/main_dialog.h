// The main dialog: modal, owned by the host window of the filter record's
// platformData. Cancel leaves -128 in the host result code; OK leaves it
// unchanged with the settings record holding the confirmed settings.
#pragma once
#include "../core/globals.h"

void RunMainDialog(FilterGlobals* g);

// Builds without a window system have no dialog: it ends at once with the
// answer set here (0 OK, the default, or -128 Cancel), so host programs and
// tests can play either path.
void SetPortableDialogAnswer(int16 result);
