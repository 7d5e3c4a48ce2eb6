// Pass 0: wherever an unselected pixel touches a selected one, half of the
// cone is pressed into the height field, centred on the edge between the two
// pixels and facing into the selection; every cell keeps the larger value.
//
// A stamp cell is a mix of two neighbouring cone cells in the stamp's
// direction, (p * (255 - w) + c * w) >> 8, where the first filled line mixes
// with 0. It is computed here straight from the cone while it is combined
// with the field, eight cells at a time with SSE2, and only over the cone's
// non-zero cells: a zero cannot raise a field that starts at 0. Keeping the
// larger value is order-free, so stamps are split among the run's threads
// by field rows, each thread owning its rows, and with several threads they
// are gathered over many rows before they are placed (the field is read only
// after pass 0); every cell ends as the literal stamping
// (edge_stamping_reference.cpp) leaves it.
#include "edge_stamping.h"

#include <emmintrin.h>
#include <stdlib.h>

#include "../core/run_workers.h"

namespace {

// Direction codes: where the selected neighbour lies, seen from the
// unselected pixel.
enum { kNeighbourLeft = 0, kNeighbourRight = 1, kNeighbourAbove = 2, kNeighbourBelow = 3 };

// Cone rows of the largest radius, 2r + 2.
const int32 kMaxConeRows = 302;
// Edge pairs gathered before they are placed: on one thread, and over many
// rows with several.
const int32 kPairBatch = 1024;
const int32 kBacklogPairs = 1 << 16;
// Below this many stamp cells a batch is placed on this thread alone.
const int64_t kCellsPerThreadJob = 1 << 18;
// Field rows in one part of a split batch, at least.
const int32 kRowsPerPart = 4;

// One stamp: its cell (0, 0) at field cell (i, j).
struct EdgePair {
    int32 i, j;
    int32 direction;
    int32 weight;
};

struct StampJob {
    FilterGlobals* g;
    EdgePair* pairs;
    int32 count;
    int32 capacity;
    int32 firstImageRow, lastImageRow;  // rows whose pairs are gathered
    bool spansFound;
    int32 firstRow;  // field rows the batch can reach
    int32 rowsPerPart;
    // Non-zero columns of each cone row; lo > hi when the row is all 0.
    int16 spanLo[kMaxConeRows];
    int16 spanHi[kMaxConeRows];
};

void FindConeSpans(const FilterGlobals* g, const uint16* cone, StampJob* job) {
    int32 r = g->radiusPx;
    int32 stride = g->coneStride;
    for (int32 s = 0; s <= 2 * r + 1; s++) {
        const uint16* row = cone + s * stride;
        int32 lo = 0, hi = 2 * r + 1;
        while (lo <= hi && row[lo] == 0) lo++;
        while (hi >= lo && row[hi] == 0) hi--;
        job->spanLo[s] = (int16)lo;
        job->spanHi[s] = (int16)hi;
    }
}

// field[k] = max(field[k], (prev[k] * (255 - w) + cur[k] * w) >> 8), k < n.
void MixIntoRow(int16* field, const uint16* prev, const uint16* cur, int32 n, int32 w) {
    const __m128i weights = _mm_set1_epi32((int)(((uint32)w << 16) | (uint32)(255 - w)));
    int32 k = 0;
    for (; k + 8 <= n; k += 8) {
        __m128i p = _mm_loadu_si128((const __m128i*)(prev + k));
        __m128i c = _mm_loadu_si128((const __m128i*)(cur + k));
        __m128i lo = _mm_srai_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(p, c), weights), 8);
        __m128i hi = _mm_srai_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(p, c), weights), 8);
        __m128i v = _mm_packs_epi32(lo, hi);
        __m128i f = _mm_loadu_si128((const __m128i*)(field + k));
        _mm_storeu_si128((__m128i*)(field + k), _mm_max_epi16(f, v));
    }
    for (; k < n; k++) {
        int32 v = ((int32)prev[k] * (255 - w) + (int32)cur[k] * w) >> 8;
        if (v > field[k]) field[k] = (int16)v;
    }
}

// The part of one stamp that falls on field rows b0..b1.
void PlacePair(const StampJob* job, const EdgePair& pair, int32 b0, int32 b1) {
    FilterGlobals* g = job->g;
    int16* field = HeightField(g);
    const uint16* cone = ConeTable(g);
    int32 r = g->radiusPx;
    int32 width = g->renderWidth;
    int32 height = g->renderHeight;
    int32 i = pair.i, j = pair.j, direction = pair.direction, w = pair.weight;

    // The filled half, dropped or clipped as the literal placement does.
    int32 i0 = i, i1 = i + 2 * r + 1, j0 = j, j1 = j + 2 * r + 1;
    if (direction == kNeighbourLeft) i1 = i + r + 2;
    if (direction == kNeighbourRight) i0 = i + r;
    if (direction == kNeighbourAbove) j1 = j + r + 2;
    if (direction == kNeighbourBelow) j0 = j + r;
    if (i1 < 0 || i0 >= width || j0 >= height || j1 < 0) return;
    if (i0 < 0) i0 = 0;
    if (i1 > width + 1) i1 = width + 1;
    if (j0 < 0) j0 = 0;
    if (j1 > height + 1) j1 = height + 1;
    if (j0 < b0) j0 = b0;
    if (j1 > b1) j1 = b1;

    int32 coneStride = g->coneStride;
    int32 fieldStride = g->fieldStride;
    // Stamp columns c0..c1 of the clipped placement.
    int32 cFirst = i0 - i, cLast = i1 - i;
    if (direction == kNeighbourLeft || direction == kNeighbourRight) {
        // Along a row: E[s][c] mixes cone cells (s, c - 1) and (s, c); the
        // cone is symmetric, so its row s serves the mirrored half too, and
        // row 2r + 1 is all 0.
        int32 first = direction == kNeighbourLeft ? 0 : r;
        for (int32 v = j0; v <= j1; v++) {
            int32 s = v - j;
            int32 c0 = job->spanLo[s], c1 = job->spanHi[s] + 1;
            if (c0 > c1 - 1) continue;
            if (c0 < cFirst) c0 = cFirst;
            if (c1 > cLast) c1 = cLast;
            if (c0 > c1) continue;
            const uint16* coneRow = cone + s * coneStride;
            int16* fieldRow = field + v * fieldStride + i;
            if (c0 == first) {
                int32 e = ((int32)coneRow[c0] * w) >> 8;
                if (e > fieldRow[c0]) fieldRow[c0] = (int16)e;
                c0++;
            }
            if (c0 <= c1) MixIntoRow(fieldRow + c0, coneRow + c0 - 1, coneRow + c0, c1 - c0 + 1, w);
        }
    } else {
        // Down a column: E[s][c] mixes cone rows s - 1 and s (0 before the
        // first filled row; row 2r + 1 of the cone is all 0 and stands for it).
        int32 first = direction == kNeighbourAbove ? 0 : r;
        const uint16* zeroRow = cone + (2 * r + 1) * coneStride;
        for (int32 v = j0; v <= j1; v++) {
            int32 s = v - j;
            int32 c0 = job->spanLo[s], c1 = job->spanHi[s];
            const uint16* prev = zeroRow;
            if (s != first) {
                prev = cone + (s - 1) * coneStride;
                if (job->spanLo[s - 1] <= job->spanHi[s - 1]) {
                    if (c0 > c1) {
                        c0 = job->spanLo[s - 1];
                        c1 = job->spanHi[s - 1];
                    } else {
                        if (job->spanLo[s - 1] < c0) c0 = job->spanLo[s - 1];
                        if (job->spanHi[s - 1] > c1) c1 = job->spanHi[s - 1];
                    }
                }
            }
            if (c0 > c1) continue;
            if (c0 < cFirst) c0 = cFirst;
            if (c1 > cLast) c1 = cLast;
            if (c0 > c1) continue;
            const uint16* cur = cone + s * coneStride;
            int16* fieldRow = field + v * fieldStride + i;
            MixIntoRow(fieldRow + c0, prev + c0, cur + c0, c1 - c0 + 1, w);
        }
    }
}

// Pairs are gathered row by row: this key, the top of the stamp's square
// but for direction above, grows with the row, so the pairs that can reach
// field rows b0..b1 lie in one run of the batch.
int32 PairKey(const EdgePair& pair) {
    return pair.j + (pair.direction == kNeighbourAbove ? 1 : 0);
}

int32 FirstPairFrom(const StampJob* job, int32 key) {
    int32 lo = 0, hi = job->count;
    while (lo < hi) {
        const int32 mid = lo + (hi - lo) / 2;
        if (PairKey(job->pairs[mid]) < key) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return lo;
}

void PlacePart(void* context, int32 part) {
    const StampJob* job = (const StampJob*)context;
    int32 b0 = job->firstRow + part * job->rowsPerPart;
    int32 b1 = b0 + job->rowsPerPart - 1;
    // A stamp covers rows j .. j + 2r + 1, and j is the key or one less.
    const int32 r = job->g->radiusPx;
    const int32 first = FirstPairFrom(job, b0 - 2 * r - 1), end = FirstPairFrom(job, b1 + 2);
    for (int32 n = first; n < end; n++) PlacePair(job, job->pairs[n], b0, b1);
}

// Places the gathered stamps of image rows firstImageRow .. lastImageRow.
void PlaceBatch(FilterGlobals* g, StampJob* job) {
    if (job->count == 0) return;
    int32 r = g->radiusPx;
    // Every stamp of those rows lies within field rows first - r .. last + r + 2.
    int32 top = job->firstImageRow - r, bottom = job->lastImageRow + r + 2;
    if (top < 0) top = 0;
    if (bottom > g->renderHeight + 1) bottom = g->renderHeight + 1;
    int32 rows = bottom - top + 1;
    job->firstRow = top;
    job->rowsPerPart = rows;
    int32 parts = 1;
    int64_t cells = (int64_t)job->count * (r + 3) * (2 * r + 2);
    if (rows > 0 && cells >= kCellsPerThreadJob) {
        int32 threads = RunThreads(g);
        if (threads > 1) {
            // More parts than threads evens out the cone's uneven rows.
            parts = 3 * threads;
            if (parts > rows / kRowsPerPart) parts = rows / kRowsPerPart;
            if (parts < 1) parts = 1;
            job->rowsPerPart = (rows + parts - 1) / parts;
            parts = (rows + job->rowsPerPart - 1) / job->rowsPerPart;
        }
    }
    if (rows > 0) RunParts(parts > 1 ? RunWorkers(g) : nullptr, parts, PlacePart, job);
    job->count = 0;
}

void AddPair(FilterGlobals* g, StampJob* job, int32 y, EdgePair pair) {
    if (job->count == 0) job->firstImageRow = y;
    job->lastImageRow = y;
    job->pairs[job->count++] = pair;
    if (job->count == job->capacity) PlaceBatch(g, job);
}

// One row of the selection as MaskValue reads it: the host's mask row,
// or one value for every column (255 without a mask, 0 outside the image).
struct CoverageRow {
    const uint8* cells;
    int32 value;
};

CoverageRow RowCoverage(const FilterGlobals* g, int32 y) {
    if (y < 0 || y > g->lastRow) return {nullptr, 0};
    const uint8* cells = MaskRow(g, y);
    return {cells, cells != nullptr ? 0 : 255};
}

int32 CoverageAt(const CoverageRow& row, int32 x, int32 last) {
    if (x < 0 || x > last) return 0;
    return row.cells != nullptr ? row.cells[x] : row.value;
}

// Sixteen coverages from x on, or zeros for a row without cells of value 0.
__m128i Coverages16(const CoverageRow& row, int32 x) {
    return row.cells != nullptr ? _mm_loadu_si128((const __m128i*)(row.cells + x)) : _mm_setzero_si128();
}

// True when pixels x .. x + 15 of a row with cells give no edge pair:
// all of them are selected, or they, their neighbours along the row and
// the pixels above and below them are all unselected.
bool NoPairsIn16(const CoverageRow& above, const CoverageRow& here, const CoverageRow& below, int32 x) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i h = _mm_loadu_si128((const __m128i*)(here.cells + x));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(h, zero)) == 0) return true;
    __m128i any = _mm_or_si128(h, _mm_loadu_si128((const __m128i*)(here.cells + x - 1)));
    any = _mm_or_si128(any, _mm_loadu_si128((const __m128i*)(here.cells + x + 1)));
    any = _mm_or_si128(any, Coverages16(above, x));
    any = _mm_or_si128(any, Coverages16(below, x));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(any, zero)) == 0xFFFF;
}

// Gathers the stamps of image row y into job, placing them whenever it fills.
void GatherRow(FilterGlobals* g, const uint16* cone, StampJob* job, int32 y) {
    int32 r = g->radiusPx;
    int32 width = g->renderWidth;
    const int32 last = g->lastColumn;
    const CoverageRow above = RowCoverage(g, y - 1), row = RowCoverage(g, y), below = RowCoverage(g, y + 1);
    // Rows of a mask are read sixteen pixels at a time where nothing happens.
    const bool quick = row.cells != nullptr && (above.cells != nullptr || above.value == 0) &&
                       (below.cells != nullptr || below.value == 0);
    // Coverages of x - 1, x and x + 1 along the row, shifted one step per x.
    int32 left = 0;
    int32 here = CoverageAt(row, -1, last);
    for (int32 x = -1; x <= width; x++) {
        if (quick && x >= 1 && x + 16 <= last && NoPairsIn16(above, row, below, x)) {
            left = row.cells[x + 15];
            here = row.cells[x + 16];
            x += 15;
            continue;
        }
        int32 right = CoverageAt(row, x + 1, last);
        if (here == 0) {
            int32 up = CoverageAt(above, x, last);
            int32 down = CoverageAt(below, x, last);
            if (!job->spansFound && (left != 0 || right != 0 || up != 0 || down != 0)) {
                FindConeSpans(g, cone, job);
                job->spansFound = true;
            }
            if (left != 0) AddPair(g, job, y, {x - r, y - r + 1, kNeighbourLeft, 255 - left});
            if (right != 0) AddPair(g, job, y, {x - r + 1, y - r + 1, kNeighbourRight, right});
            if (up != 0) AddPair(g, job, y, {x - r + 1, y - r, kNeighbourAbove, 255 - up});
            if (down != 0) AddPair(g, job, y, {x - r + 1, y - r + 1, kNeighbourBelow, down});
        }
        left = here;
        here = right;
    }
}

}  // namespace

// The stamps gathered over rows of pass 0 and the batch they are placed from.
struct StampBacklog {
    StampJob job;
    EdgePair pairs[kBacklogPairs];
};

const uint8* MaskRow(const FilterGlobals* g, int32 y) {
    const FilterRecord* record = g->filterRecord;
    if (!record->haveMask) return nullptr;
    return (const uint8*)record->maskData + (y - g->maskTop) * record->maskRowBytes;
}

int32 MaskValue(FilterGlobals* g, int32 x, int32 y) {
    if (x < 0 || x > g->lastColumn || y < 0 || y > g->lastRow) return 0;
    const uint8* mask = MaskRow(g, y);
    return mask != nullptr ? mask[x] : 255;
}

void StampEdgeRow(FilterGlobals* g, int32 y) {
    const uint16* cone = ConeTable(g);
    // Stamps left by a pass that did not end belong to no field.
    if (y == -1) DropStampBacklog(g);
    if (HeightField(g) == nullptr || cone == nullptr) return;
    int32 r = g->radiusPx;
    if (r < 1 || 2 * r + 2 > kMaxConeRows) return;

    if (RunThreads(g) > 1 && g->stampBacklog == nullptr) {
        g->stampBacklog = (StampBacklog*)malloc(sizeof(StampBacklog));
        if (g->stampBacklog != nullptr) {
            StampJob* job = &g->stampBacklog->job;
            job->g = g;
            job->pairs = g->stampBacklog->pairs;
            job->count = 0;
            job->capacity = kBacklogPairs;
            job->spansFound = false;
        }
    }
    if (g->stampBacklog != nullptr) {
        // Gathered until the backlog fills or the pass ends.
        StampJob* job = &g->stampBacklog->job;
        GatherRow(g, cone, job, y);
        if (y >= g->renderHeight) {
            PlaceBatch(g, job);
            DropStampBacklog(g);
        }
        return;
    }

    EdgePair pairs[kPairBatch];
    StampJob job;
    job.g = g;
    job.pairs = pairs;
    job.count = 0;
    job.capacity = kPairBatch;
    job.spansFound = false;
    GatherRow(g, cone, &job, y);
    PlaceBatch(g, &job);
}

void DropStampBacklog(FilterGlobals* g) {
    free(g->stampBacklog);
    g->stampBacklog = nullptr;
}
