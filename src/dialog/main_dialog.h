// The main dialog: modal, owned by the host window of the filter record's
// platformData. Cancel leaves -128 in the host result code; OK leaves it
// unchanged with the settings record holding the confirmed settings.
#pragma once
#include "../host/globals.h"

void RunMainDialog(FilterGlobals* g);
