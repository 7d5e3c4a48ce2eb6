// Passes 1, 70, 2 and the first half of pass 4: edge fill, smoothing and
// profile mapping of the height field.
#pragma once
#include "../core/globals.h"

// The 3 x 3 smoothing kernel of passes 70 and 2, a row above (al, a, ar),
// the row itself (l, c, r) and the row below (bl, b, br); its weights sum to
// 252 and are the same mirrored, so the row already smoothed may stand on
// either side.
inline int16 SmoothedCell(int32 al, int32 a, int32 ar, int32 l, int32 c, int32 r, int32 bl, int32 b,
                          int32 br) {
    return (int16)((12 * al + 31 * a + 12 * ar + 31 * l + 80 * c + 31 * r + 12 * bl + 31 * b + 12 * br) /
                   252);
}

void SetEdgeRow(FilterGlobals* g, int32 j);
void SmoothRowDown(FilterGlobals* g, int32 j);
void SmoothRowUp(FilterGlobals* g, int32 j);
void ProfileRow(FilterGlobals* g, int32 j);
