// The literal edge stamping, kept as the reference the fast pass is tested
// against: a stamp built in the stamp buffer for every edge pair, then placed.
#pragma once
#include "../core/globals.h"

// Pass 0 for image row y, one built and placed stamp per edge pair.
void StampEdgeRowReference(FilterGlobals* g, int32 y);
// Fill the stamp buffer from the cone with the sub-pixel weight w (0..255).
void BuildStampAcross(FilterGlobals* g, int32 w, int32 direction);
void BuildStampDown(FilterGlobals* g, int32 w, int32 direction);
// Combine the stamp buffer into the height field with its cell (0, 0) at
// field cell (i, j).
void PlaceStamp(FilterGlobals* g, int32 i, int32 j, int32 direction);
