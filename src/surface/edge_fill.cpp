// Passes 1, 70, 2 and the first half of pass 4: the unselected area is set to
// the edge value, the field is smoothed once downward and once upward in
// place, and every cell is then mapped through the bevel profile.
#include "edge_fill.h"

#include "edge_stamping.h"

void SetEdgeRow(FilterGlobals* g, int32 j) {
    int16* field = HeightField(g);
    if (field == nullptr) return;
    int16* row = field + j * g->fieldStride;
    const int32 edge = g->profileLast;
    const int32 width = g->renderWidth;
    // The border columns, and the border rows whole, are outside the selection.
    row[0] = (int16)edge;
    if (width + 1 > 0) row[width + 1] = (int16)edge;
    const int32 y = j - 1;
    if (y < 0 || y > g->lastRow) {
        for (int32 i = 1; i <= width; i++) row[i] = (int16)edge;
        return;
    }
    // Columns past the last column are outside too.
    const int32 inside = g->lastColumn + 1 < width ? g->lastColumn + 1 : width;
    for (int32 i = inside + 1; i <= width; i++) row[i] = (int16)edge;
    const uint8* mask = MaskRow(g, y);
    if (mask == nullptr) return;  // every pixel fully selected
    for (int32 i = 1; i <= inside; i++) {
        const int32 m = mask[i - 1];
        if (m == 0) {
            row[i] = (int16)edge;
        } else if (m < 255) {
            row[i] = (int16)((m * g->coneInner + (255 - m) * edge) >> 8);
        }
    }
}

void SmoothRowDown(FilterGlobals* g, int32 j) {
    int16* field = HeightField(g);
    if (field == nullptr) return;
    int32 stride = g->fieldStride;
    int32 width = g->renderWidth;
    int32 edge = g->profileLast;
    int16* row = field + j * stride;
    const int16* above = j > 0 ? row - stride : nullptr;  // already smoothed by this pass
    const int16* below = row + stride;                    // not yet smoothed

    // The kernel's three columns, shifted one column per cell; outside the
    // field (left of column 0, above row 0) every value is the edge value.
    int32 al = edge, a = above ? above[0] : edge;
    int32 l = edge, c = row[0];
    int32 bl = edge, b = below[0];
    for (int32 i = 0; i <= width; i++) {
        int32 ar = above ? above[i + 1] : edge;
        int32 r = row[i + 1];
        int32 br = below[i + 1];
        row[i] = SmoothedCell(al, a, ar, l, c, r, bl, b, br);
        al = a, a = ar;
        l = c, c = r;  // the row's own values as they were before this step
        bl = b, b = br;
    }
}

void SmoothRowUp(FilterGlobals* g, int32 j) {
    int16* field = HeightField(g);
    if (field == nullptr) return;
    int32 stride = g->fieldStride;
    int32 width = g->renderWidth;
    int32 edge = g->profileLast;
    int16* row = field + j * stride;
    const int16* above = j > 0 ? row - stride : nullptr;  // not yet smoothed by this pass
    const int16* below = row + stride;                    // already smoothed (row H + 1 never is)

    // Mirror image of the downward pass: right to left, with the edge value
    // standing for everything right of column W + 1 and above row 0.
    int32 last = width + 1;
    int32 ar = edge, a = above ? above[last] : edge;
    int32 r = edge, c = row[last];
    int32 br = edge, b = below[last];
    for (int32 i = last; i >= 1; i--) {
        int32 al = above ? above[i - 1] : edge;
        int32 l = row[i - 1];
        int32 bl = below[i - 1];
        row[i] = SmoothedCell(al, a, ar, l, c, r, bl, b, br);
        ar = a, a = al;
        r = c, c = l;
        br = b, b = bl;
    }
}

void ProfileRow(FilterGlobals* g, int32 j) {
    int16* field = HeightField(g);
    if (field == nullptr) return;
    int16* row = field + j * g->fieldStride;
    for (int32 i = 0; i <= g->renderWidth + 1; i++) row[i] = g->ProfileTable[row[i]];
}
