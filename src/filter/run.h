// The filter run: memory plan, working buffers, row windows and the loop that
// exchanges rows with the host.
#pragma once
#include "../core/globals.h"
#include "../surface/run_plan.h"

// The run's result code when a working buffer could not be had.
const int16 kBuffersRefusedCode = 3;

void PrepareRun(FilterGlobals* g);
void StartRun(FilterGlobals* g);
void ContinueRun(FilterGlobals* g);
void SizeBuffers(FilterGlobals* g);
void AllocateBuffers(FilterGlobals* g);
void FreeRunResources(FilterGlobals* g);
void SetRowWindows(FilterGlobals* g);
void ClearRowWindows(FilterGlobals* g);
