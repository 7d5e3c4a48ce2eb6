// The settings record at the start of a filter call.
#pragma once
#include "../core/globals.h"

// Creates the settings record in the host's `parameters` handle when there is
// none: defaults, then the cached settings file. Leaves -108 when the host
// gives no handle.
void EnsureSettings(FilterGlobals* g);
