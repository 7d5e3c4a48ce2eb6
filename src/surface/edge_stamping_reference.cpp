// The literal edge stamping: every stamp is built afresh in the stamp buffer
// from the cone and the neighbour's coverage, then combined cell by cell with
// the height field. The fast pass (edge_stamping.cpp) must write exactly the
// same field; the tests compare the two.
#include "edge_stamping_reference.h"

#include "edge_stamping.h"

namespace {

// Direction codes: where the selected neighbour lies, seen from the
// unselected pixel.
enum { kNeighbourLeft = 0, kNeighbourRight = 1, kNeighbourAbove = 2, kNeighbourBelow = 3 };

void StampPair(FilterGlobals* g, int32 w, int32 direction, int32 i, int32 j) {
    if (direction == kNeighbourLeft || direction == kNeighbourRight) {
        BuildStampAcross(g, w, direction);
    } else {
        BuildStampDown(g, w, direction);
    }
    PlaceStamp(g, i, j, direction);
}

}  // namespace

void StampEdgeRowReference(FilterGlobals* g, int32 y) {
    int32 r = g->radiusPx;
    int32 width = g->renderWidth;
    // Coverages of x - 1, x and x + 1 along the row, shifted one step per x.
    int32 left = 0;
    int32 here = MaskValue(g, -1, y);
    for (int32 x = -1; x <= width; x++) {
        int32 right = MaskValue(g, x + 1, y);
        if (here == 0) {
            if (left != 0) StampPair(g, 255 - left, kNeighbourLeft, x - r, y - r + 1);
            if (right != 0) StampPair(g, right, kNeighbourRight, x - r + 1, y - r + 1);
            int32 above = MaskValue(g, x, y - 1);
            if (above != 0) StampPair(g, 255 - above, kNeighbourAbove, x - r + 1, y - r);
            int32 below = MaskValue(g, x, y + 1);
            if (below != 0) StampPair(g, below, kNeighbourBelow, x - r + 1, y - r + 1);
        }
        left = here;
        here = right;
    }
}

void BuildStampAcross(FilterGlobals* g, int32 w, int32 direction) {
    const uint16* cone = ConeTable(g);
    uint16* stamp = StampBuffer(g);
    if (cone == nullptr || stamp == nullptr) return;
    int32 r = g->radiusPx;
    int32 coneStride = g->coneStride;
    int32 stride = g->stampStride;
    // The half on the selection's side: up to two columns past the centre
    // line when the neighbour is on the left, from the centre line on when
    // it is on the right.
    int32 first = direction == kNeighbourLeft ? 0 : r;
    int32 last = direction == kNeighbourLeft ? r + 2 : 2 * r + 1;

    for (int32 j = 0; j <= r; j++) {
        const uint16* coneRow = cone + j * coneStride;
        uint16* upper = stamp + j * stride;
        uint16* lower = stamp + (2 * r - j) * stride;
        int32 previous = 0;
        for (int32 i = first; i <= last; i++) {
            int32 c = coneRow[i];
            uint16 v = (uint16)((previous * (255 - w) + c * w) >> 8);
            upper[i] = v;
            lower[i] = v;
            previous = c;
        }
    }
    uint16* spare = stamp + (2 * r + 1) * stride;
    for (int32 i = 0; i <= 2 * r + 1; i++) spare[i] = 0;
}

void BuildStampDown(FilterGlobals* g, int32 w, int32 direction) {
    const uint16* cone = ConeTable(g);
    uint16* stamp = StampBuffer(g);
    if (cone == nullptr || stamp == nullptr) return;
    int32 r = g->radiusPx;
    int32 coneStride = g->coneStride;
    int32 stride = g->stampStride;
    int32 first = direction == kNeighbourAbove ? 0 : r;
    int32 last = direction == kNeighbourAbove ? r + 2 : 2 * r + 1;

    for (int32 i = 0; i <= r; i++) {
        int32 previous = 0;
        for (int32 j = first; j <= last; j++) {
            int32 c = cone[j * coneStride + i];
            uint16 v = (uint16)((previous * (255 - w) + c * w) >> 8);
            stamp[j * stride + i] = v;
            stamp[j * stride + 2 * r - i] = v;
            previous = c;
        }
    }
    for (int32 j = 0; j <= 2 * r + 1; j++) stamp[j * stride + 2 * r + 1] = 0;
}

void PlaceStamp(FilterGlobals* g, int32 i, int32 j, int32 direction) {
    int16* field = HeightField(g);
    const uint16* stamp = StampBuffer(g);
    if (field == nullptr || stamp == nullptr) return;
    int32 r = g->radiusPx;
    int32 width = g->renderWidth;
    int32 height = g->renderHeight;

    // Cells of the stamp that its direction filled, in field coordinates.
    int32 i0 = i;
    int32 i1 = i + 2 * r + 1;
    int32 j0 = j;
    int32 j1 = j + 2 * r + 1;
    if (direction == kNeighbourLeft) i1 = i + r + 2;
    if (direction == kNeighbourRight) i0 = i + r;
    if (direction == kNeighbourAbove) j1 = j + r + 2;
    if (direction == kNeighbourBelow) j0 = j + r;

    if (i1 < 0 || i0 >= width || j0 >= height || j1 < 0) return;
    if (i0 < 0) i0 = 0;
    if (i1 > width + 1) i1 = width + 1;
    if (j0 < 0) j0 = 0;
    if (j1 > height + 1) j1 = height + 1;

    int32 fieldStride = g->fieldStride;
    int32 stride = g->stampStride;
    for (int32 v = j0; v <= j1; v++) {
        int16* fieldRow = field + v * fieldStride;
        const uint16* stampRow = stamp + (v - j) * stride;
        for (int32 u = i0; u <= i1; u++) {
            int32 e = stampRow[u - i];
            if (e > fieldRow[u]) fieldRow[u] = (int16)e;
        }
    }
}
