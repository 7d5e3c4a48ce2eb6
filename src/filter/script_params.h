// Scripting parameters exchanged with hosts that record and replay actions.
#pragma once
#include "../core/globals.h"

void ReadScriptParameters(FilterGlobals* g);
void WriteScriptParameters(FilterGlobals* g);
