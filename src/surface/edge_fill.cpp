// STUB: replaced by the edge fill and smoothing.
#include "edge_fill.h"
void SetEdgeRow(FilterGlobals*, int32) {}
void SmoothRowDown(FilterGlobals*, int32) {}
void SmoothRowUp(FilterGlobals*, int32) {}
void ProfileRow(FilterGlobals*, int32) {}
