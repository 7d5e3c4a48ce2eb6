// Pass 0: half-cones stamped along the selection edge into the height field.
#pragma once
#include "../core/globals.h"

// Selection coverage of image pixel (x, y), 0..255.
int32 MaskValue(FilterGlobals* g, int32 x, int32 y);
// The coverages of image row y (0 .. lastRow) in the host's mask window;
// null without a mask (every pixel fully selected).
const uint8* MaskRow(const FilterGlobals* g, int32 y);
// Pass 0 for image row y: every stamp of the row's edge pairs, computed from
// the cone as it is combined with the field.
// With several threads the stamps are gathered over rows and placed when
// enough have gathered and at the pass's last row.
void StampEdgeRow(FilterGlobals* g, int32 y);
// Frees stamps gathered and not placed (a pass that did not end).
void DropStampBacklog(FilterGlobals* g);
