// The field passes split among threads.
//
// Smoothing: a smoothed row needs the row before it already smoothed, so the
// rows cannot be shared out; the columns can, a block of rows at a time.
// For a block of n rows each band of columns computes its own columns and,
// on either side, a margin that narrows by one column per row (n - 1 columns
// beside the first row, none beside the last): exactly the cells its own
// cells depend on within the block. Everything is computed from the field
// as the previous block left it, into the band's own rows; only when every
// band is done do the bands copy their own columns into the field. So each
// cell is computed from exactly the values the row-by-row pass uses, at the
// price of the margins (about n columns a row per band).
#include "field_passes.h"

#include <stdlib.h>
#include <string.h>

#include "../core/run_workers.h"
#include "edge_fill.h"
#include "texture_relief.h"

namespace {

// Fields of fewer cells are done row by row on one thread.
const int64_t kFieldCellsToSplit = 1 << 14;
// Least columns (smoothing) and rows (pass 4) of a band.
const int32 kLeastBandCells = 32;
// Rows of a smoothing block: about an eighth of a band's width, within these.
const int32 kLeastBlockRows = 4;
const int32 kMostBlockRows = 64;

// One row of the kernel's input: column i is cells[i - base]; columns left of
// 0 and right of last are the edge value, and so is every column without cells.
struct KernelRow {
    const int16* cells;
    int32 base;
};

int32 CellAt(const KernelRow& row, int32 i, int32 last, int32 edge) {
    if (row.cells == nullptr || i < 0 || i > last) return edge;
    return row.cells[i - row.base];
}

// Smooths columns a .. b - 1 of one row into out[i - outBase], from the row
// already smoothed on one side (done), the row itself (here) and the row not
// yet smoothed on the other side (next), all as they were before this block.
void SmoothSpan(int16* out, int32 outBase, KernelRow done, KernelRow here, KernelRow next, int32 a, int32 b,
                int32 last, int32 edge) {
    int32 al = CellAt(done, a - 1, last, edge), ac = CellAt(done, a, last, edge);
    int32 l = CellAt(here, a - 1, last, edge), c = CellAt(here, a, last, edge);
    int32 bl = CellAt(next, a - 1, last, edge), bc = CellAt(next, a, last, edge);
    const int16* d = done.cells;
    const int16* h = here.cells;
    const int16* n = next.cells;
    const int32 db = done.base, hb = here.base, nb = next.base;
    int32 i = a;
    // Inside the field every neighbour is a cell; only the span's last one
    // may look past column last.
    for (; i < b - 1; i++) {
        int32 ar = d != nullptr ? d[i + 1 - db] : edge;
        int32 r = h[i + 1 - hb];
        int32 br = n != nullptr ? n[i + 1 - nb] : edge;
        out[i - outBase] = SmoothedCell(al, ac, ar, l, c, r, bl, bc, br);
        al = ac, ac = ar;
        l = c, c = r;
        bl = bc, bc = br;
    }
    if (i < b) {
        out[i - outBase] =
            SmoothedCell(al, ac, CellAt(done, i + 1, last, edge), l, c, CellAt(here, i + 1, last, edge), bl,
                         bc, CellAt(next, i + 1, last, edge));
    }
}

struct SmoothJob {
    int16* field;
    int32 stride;
    int32 height;  // H: field rows 0 .. H are smoothed
    int32 last;    // W + 1, the field's last column
    int32 edge;
    bool upward;
    // The columns the pass writes, first .. end - 1; the one column beyond
    // them inside the field (W + 1 downward, 0 upward) is read, never written.
    int32 first, end;
    int32 bands, perBand;
    int32 blockRows;
    int32 bufferWidth;  // entries of a band's row: its columns, both margins and one more each side
    int16* buffers;     // per band: blockRows rows of bufferWidth
    // The block being done: its first row in the pass's order and its rows.
    int32 blockStart, blockCount;
};

int32 BandStart(const SmoothJob* job, int32 k) {
    return job->first + k * job->perBand;
}
int32 BandEnd(const SmoothJob* job, int32 k) {
    const int32 e = BandStart(job, k) + job->perBand;
    return e < job->end ? e : job->end;
}
int16* BandRow(const SmoothJob* job, int32 k, int32 t) {
    return job->buffers + ((size_t)k * job->blockRows + t) * job->bufferWidth;
}
// Field row of the block's t-th row in the pass's order.
int32 BlockFieldRow(const SmoothJob* job, int32 t) {
    return job->upward ? job->blockStart - t : job->blockStart + t;
}
const int16* FieldRow(const SmoothJob* job, int32 j) {
    return j < 0 || j > job->height + 1 ? nullptr : job->field + (size_t)j * job->stride;
}

void ComputeBand(void* context, int32 k) {
    const SmoothJob* job = (const SmoothJob*)context;
    const int32 c0 = BandStart(job, k), c1 = BandEnd(job, k), n = job->blockCount;
    const int32 base = c0 - n;                // buffer entry 0 is this column
    const int32 step = job->upward ? 1 : -1;  // from a row to the row already smoothed
    for (int32 t = 0; t < n; t++) {
        const int32 j = BlockFieldRow(job, t);
        const int32 margin = n - 1 - t;
        const int32 a = c0 - margin > job->first ? c0 - margin : job->first;
        const int32 b = c1 + margin < job->end ? c1 + margin : job->end;
        // The row already smoothed: the field's before the block (none above
        // row 0 downward), then this band's own previous row.
        KernelRow done = {FieldRow(job, j + step), 0};
        if (t > 0) done = {BandRow(job, k, t - 1), base};
        KernelRow here = {FieldRow(job, j), 0};
        KernelRow next = {FieldRow(job, j - step), 0};
        int16* out = BandRow(job, k, t);
        SmoothSpan(out, base, done, here, next, a, b, job->last, job->edge);
        // The column that is read but never written, for the next row.
        const int16* fieldRow = FieldRow(job, j);
        if (job->upward && a == job->first) out[job->first - 1 - base] = fieldRow[job->first - 1];
        if (!job->upward && b == job->end) out[job->end - base] = fieldRow[job->end];
    }
}

void CopyBand(void* context, int32 k) {
    const SmoothJob* job = (const SmoothJob*)context;
    const int32 c0 = BandStart(job, k), c1 = BandEnd(job, k);
    const int32 base = c0 - job->blockCount;
    for (int32 t = 0; t < job->blockCount; t++) {
        int16* row = job->field + (size_t)BlockFieldRow(job, t) * job->stride;
        memcpy(row + c0, BandRow(job, k, t) + (c0 - base), (size_t)(c1 - c0) * sizeof(int16));
    }
}

// Runs one smoothing pass in bands; false when it could not (one band, no
// crew, or no memory for the bands' rows), and the caller goes row by row.
bool SmoothInBands(FilterGlobals* g, int32 bands, bool upward) {
    WorkerCrew* crew = bands > 1 ? RunWorkers(g) : nullptr;
    if (crew == nullptr) return false;
    SmoothJob job;
    job.field = HeightField(g);
    job.stride = g->fieldStride;
    job.height = g->renderHeight;
    job.last = g->renderWidth + 1;
    job.edge = g->profileLast;
    job.upward = upward;
    job.first = upward ? 1 : 0;
    job.end = upward ? g->renderWidth + 2 : g->renderWidth + 1;
    const int32 cells = job.end - job.first;
    if (bands > cells) bands = cells;
    job.perBand = (cells + bands - 1) / bands;
    job.bands = (cells + job.perBand - 1) / job.perBand;
    if (job.bands < 2) return false;
    job.blockRows = job.perBand / 8;
    if (job.blockRows < kLeastBlockRows) job.blockRows = kLeastBlockRows;
    if (job.blockRows > kMostBlockRows) job.blockRows = kMostBlockRows;
    job.bufferWidth = job.perBand + 2 * job.blockRows;
    const size_t entries = (size_t)job.bands * job.blockRows * job.bufferWidth;
    job.buffers = (int16*)malloc(entries * sizeof(int16));
    if (job.buffers == nullptr) return false;
    const int32 rows = job.height + 1;
    for (int32 done = 0; done < rows; done += job.blockRows) {
        job.blockCount = rows - done < job.blockRows ? rows - done : job.blockRows;
        job.blockStart = upward ? job.height - done : done;
        RunParts(crew, job.bands, ComputeBand, &job);
        RunParts(crew, job.bands, CopyBand, &job);
    }
    free(job.buffers);
    return true;
}

struct ProfileJob {
    FilterGlobals* g;
    int32 rowsPerBand;
    int32 rows;  // H + 1
    int32 step;
};

void ProfileBand(void* context, int32 k) {
    const ProfileJob* job = (const ProfileJob*)context;
    const int32 first = k * job->rowsPerBand;
    const int32 end = first + job->rowsPerBand < job->rows ? first + job->rowsPerBand : job->rows;
    for (int32 j = first; j < end; j++) {
        ProfileRow(job->g, j);
        TextureRowHere(job->g, j, job->step);
    }
}

}  // namespace

int32 FieldPassBands(FilterGlobals* g) {
    if (HeightField(g) == nullptr) return 1;
    const int32 w = g->renderWidth, h = g->renderHeight;
    if (w < 1 || h < 1 || (int64_t)(w + 2) * (int64_t)(h + 2) < kFieldCellsToSplit) return 1;
    int32 bands = RunThreads(g);
    if (bands > (w + 1) / kLeastBandCells) bands = (w + 1) / kLeastBandCells;
    if (bands > (h + 1) / kLeastBandCells) bands = (h + 1) / kLeastBandCells;
    return bands < 1 ? 1 : bands;
}

void SmoothFieldDown(FilterGlobals* g, int32 bands) {
    if (HeightField(g) == nullptr || SmoothInBands(g, bands, false)) return;
    for (int32 j = 0; j <= g->renderHeight; j++) SmoothRowDown(g, j);
}

void SmoothFieldUp(FilterGlobals* g, int32 bands) {
    if (HeightField(g) == nullptr || SmoothInBands(g, bands, true)) return;
    for (int32 j = g->renderHeight; j >= 0; j--) SmoothRowUp(g, j);
}

void ProfileAndTextureField(FilterGlobals* g, int32 bands) {
    ProfileJob job;
    job.g = g;
    job.rows = g->renderHeight + 1;
    job.step = ComputeTextureStep(g);
    WorkerCrew* crew = bands > 1 ? RunWorkers(g) : nullptr;
    if (crew == nullptr || bands > CrewThreads(crew)) bands = CrewThreads(crew);
    if (bands > job.rows) bands = job.rows;
    job.rowsPerBand = (job.rows + bands - 1) / bands;
    bands = (job.rows + job.rowsPerBand - 1) / job.rowsPerBand;
    RunParts(crew, bands, ProfileBand, &job);
}
