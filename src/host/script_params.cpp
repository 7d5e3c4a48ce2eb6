// STUB: replaced by the scripting parameters.
#include "script_params.h"
void ReadScriptParameters(FilterGlobals*) {}
void WriteScriptParameters(FilterGlobals*) {}
