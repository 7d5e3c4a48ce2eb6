// STUB: replaced by the row-pass machine.
#include "row_passes.h"
void ResetRowPasses(FilterGlobals*) {}
void StartShading(FilterGlobals*) {}
void StepRowPasses(FilterGlobals*) {}
