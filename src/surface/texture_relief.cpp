// Texture relief, the second half of pass 4: every height cell is lowered by
// the texture, read with bicubic interpolation at 1/128-texel coordinates.
// The texture repeats with its own width and height and moves with the
// texture offsets; textureScale sets how many texels one pixel covers.
#include "texture_relief.h"

#include "../core/run_workers.h"
#include "../core/exact_math.h"
#include "../core/setting_limits.h"

#include <math.h>

namespace {

// The texture size as a period: sizes outside 1..256 (only reachable from a
// settings file) are taken as the nearest end of that range.
int32 TexturePeriod(int32 size) {
    return size < 1 ? 1 : (size > 256 ? 256 : size);
}

// Remainder with the sign of the divisor, so negative offsets from a file
// wrap into the texture. Equal to the truncating remainder for a >= 0.
int32 WrapIndex(int64_t a, int32 period) {
    int64_t r = a % period;
    if (r < 0) r += period;
    return (int32)r;
}

// Coordinates are formed in 64 bits so that no image width or height the
// host can send wraps them; every value 32 bits could hold is unchanged.
int64_t PreviewShift(const FilterSettings* s, int32 origin, int32 step) {
    if (s->previewMode != 1) return 0;
    return ((int64_t)origin * 128 * step) / 100;
}

// Below this many cells a row gets its relief on this thread alone.
const int32 kCellsPerPart = 512;

// One field row's relief; every cell depends only on its own column.
struct TextureJob {
    const uint8* texels;
    const int32* entry;
    int16* row;
    int32 row0, row1, row2, row3;
    int32 u;
    int64_t xb, xs, k, d;
    int32 cells;  // W + 1
    int32 cellsPerPart;
};

void TexturePart(void* context, int32 part) {
    const TextureJob* job = (const TextureJob*)context;
    const int32 rows[4] = {job->row0, job->row1, job->row2, job->row3};
    const int32* entry = job->entry;
    int16* row = job->row;
    int32 first = part * job->cellsPerPart;
    int32 end = first + job->cellsPerPart;
    if (end > job->cells) end = job->cells;
    for (int32 c = first; c < end; ++c) {
        const int32 t = (int32)((job->xb + (c * job->xs) / 100) & 127);
        const int32 x0 = entry[2 * c] & 255, x1 = (entry[2 * c] >> 8) & 255;
        const int32 x2 = entry[2 * c + 1] & 255, x3 = (entry[2 * c + 1] >> 8) & 255;
        int32 h[4];
        for (int32 n = 0; n < 4; ++n) {
            const uint8* line = job->texels + rows[n] * 256;
            h[n] = Bicubic(t, line[x0], line[x1], line[x2], line[x3]);
        }
        const int32 v = Bicubic(job->u, h[0], h[1], h[2], h[3]);
        const int64_t value = (v * job->k) / job->d;
        row[c] = (int16)(uint16)(uint64_t)(row[c] - 2 * value);
    }
}

}  // namespace

int32 ComputeTextureStep(FilterGlobals* g) {
    const FilterSettings* s = Settings(g);
    const double scale = s != nullptr ? (double)s->textureScale : 55.0;
    double step = ExactPow(2.0, 4.0 - (scale * 7.0) / 100.0) * 100.0;
    // A scale beyond the slider's range (from a file) would give a step of 0,
    // a division by zero below, or one beyond 32 bits: keep it in 1..2^31-1.
    if (!(step >= 1.0)) step = 1.0;
    if (step > 2147483647.0) step = 2147483647.0;
    g->textureStep = (int32)step;
    return g->textureStep;
}

void BuildTextureColumns(FilterGlobals* g) {
    const FilterSettings* s = Settings(g);
    int32* columns = ColumnBuffer(g);
    const int32 step = ComputeTextureStep(g);
    if (s == nullptr || columns == nullptr) return;
    const int32 W = g->renderWidth;
    if (W < 0 || (int64_t)g->textureColumnsStart + 2 * (int64_t)W + 2 > g->columnEntries) return;
    const int32 tw = TexturePeriod(s->textureWidth);
    const int64_t base = (int64_t)s->textureOffsetX * 128 + PreviewShift(s, s->previewLeft, step);
    const int64_t xs = (int64_t)s->previewScale * 128 * step;
    int32* entry = columns + g->textureColumnsStart;
    for (int32 c = 0; c <= W; ++c) {
        const int64_t x = base + (c * xs) / 100;
        const int32 x0 = WrapIndex(x >> 7, tw);
        const int32 x1 = (x0 + 1) % tw, x2 = (x0 + 2) % tw, x3 = (x0 + 3) % tw;
        entry[2 * c] = (x0 & 255) | ((x1 & 255) << 8);
        entry[2 * c + 1] = (x2 & 255) | ((x3 & 255) << 8);
    }
}

namespace {

// The relief of field row j with the step ComputeTextureStep gave; split in
// runs of columns when split is set, otherwise on the calling thread.
void TextureRowWith(FilterGlobals* g, int32 j, int32 step, bool split) {
    const FilterSettings* s = Settings(g);
    if (s == nullptr || s->texturePassOn != 1 || s->texturePreset == 1) return;
    int16* field = HeightField(g);
    const uint8* texels = TexturePixels(g);
    const int32* columns = ColumnBuffer(g);
    if (field == nullptr || s->textureCanvas == 0 || texels == nullptr || columns == nullptr) return;
    const int32 W = g->renderWidth;
    if (W < 0 || j < 0 || j >= g->fieldRows || W + 1 > g->fieldStride) return;
    if ((int64_t)g->textureColumnsStart + 2 * (int64_t)W + 2 > g->columnEntries) return;

    // Deeper relief than a height cell holds would wrap the cells.
    const int32 most =
        step < INT32_MAX / kMaxTextureAmountPerStep ? step * kMaxTextureAmountPerStep : INT32_MAX;
    const int64_t k = ((int64_t)LimitSetting(s->textureAmount, -most, most) * (-48)) / step;
    const int64_t d = (int64_t)s->previewScale * 16 * 4096;
    if (d == 0) return;
    const int32 th = TexturePeriod(s->textureHeight);
    const int64_t y = (int64_t)s->textureOffsetY * 128 + PreviewShift(s, s->previewTop, step) +
                      ((int64_t)j * 128 * s->previewScale * step) / 100;
    const int32 y0 = WrapIndex(y >> 7, th);
    const int32 rows[4] = {y0, (y0 + 1) % th, (y0 + 2) % th, (y0 + 3) % th};
    const int32 u = (int32)(y & 127);
    const int64_t xb = PreviewShift(s, s->previewLeft, step);
    const int64_t xs = (int64_t)s->previewScale * 128 * step;
    const int32* entry = columns + g->textureColumnsStart;
    int16* row = field + (size_t)j * (size_t)g->fieldStride;

    TextureJob job = {texels, entry, row, rows[0], rows[1], rows[2], rows[3], u, xb, xs, k, d, W + 1, W + 1};
    int32 parts = 1;
    if (split && W + 1 >= 2 * kCellsPerPart) {
        parts = (W + 1) / kCellsPerPart;
        int32 threads = RunThreads(g);
        if (parts > threads) parts = threads;
        job.cellsPerPart = (W + 1 + parts - 1) / parts;
        parts = (W + 1 + job.cellsPerPart - 1) / job.cellsPerPart;
    }
    RunParts(parts > 1 ? RunWorkers(g) : nullptr, parts, TexturePart, &job);
}

}  // namespace

void TextureRow(FilterGlobals* g, int32 j) {
    TextureRowWith(g, j, ComputeTextureStep(g), true);
}

void TextureRowHere(FilterGlobals* g, int32 j, int32 step) {
    TextureRowWith(g, j, step, false);
}

int32 Bicubic(int32 t, int32 p0, int32 p1, int32 p2, int32 p3) {
    const int32 s = (t * t) >> 7;
    const int32 a = (128 - t) * (p0 * (s - t) - 2 * p1 * (s - 128) + p2 * (s + t));
    const int32 b = t * (p1 * (s - 3 * t + 256) - 2 * p2 * (s - 2 * t) + p3 * (s - t));
    return (a + b) / 512;
}
