// Thin wrappers of the host's progress, abort and advance-state procedures:
// what every layer that works through rows may call without reaching up to
// the filter run. Progress and abort are silent while the dialog's preview
// renders.
#pragma once
#include "globals.h"

void ReportProgress(FilterGlobals* g, int32 done, int32 total);
bool TestAbort(FilterGlobals* g);
bool AdvanceStateAvailable(FilterGlobals* g);
