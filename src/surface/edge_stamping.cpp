// STUB: replaced by the edge stamping.
#include "edge_stamping.h"
int32 MaskValue(FilterGlobals*, int32, int32) { return 0; }
void StampEdgeRow(FilterGlobals*, int32) {}
void BuildStampAcross(FilterGlobals*, int32, int32) {}
void BuildStampDown(FilterGlobals*, int32, int32) {}
void PlaceStamp(FilterGlobals*, int32, int32, int32) {}
