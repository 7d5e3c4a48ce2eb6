// The row-pass machine: one row of one pass per step, in the fixed order of
// passes 0, 1, 70, 2, 4, 5.
#pragma once
#include "../core/globals.h"

void ResetRowPasses(FilterGlobals* g);
void StartShading(FilterGlobals* g);
void StepRowPasses(FilterGlobals* g);
