// STUB: replaced by the filter run.
#include "run.h"
// The empty bodies leave the result code as GetGlobals set it.
void PrepareRun(FilterGlobals*) {}
void StartRun(FilterGlobals*) {}
void ContinueRun(FilterGlobals*) {}
void PlanRun(FilterGlobals*, Rect, int32) {}
void SizeBuffers(FilterGlobals*) {}
void AllocateBuffers(FilterGlobals*) {}
void FreeRunResources(FilterGlobals*) {}
void SetRowWindows(FilterGlobals*) {}
void ClearRowWindows(FilterGlobals*) {}
void ReportProgress(FilterGlobals*, int32, int32) {}
// Constant false: a caller that polls for an abort is never stopped by it.
bool TestAbort(FilterGlobals*) { return false; }
bool AdvanceStateAvailable(FilterGlobals*) { return false; }
