#include "picture_scaling.h"

#include <stdlib.h>

namespace {

// The source pixels that make up each destination pixel along one side:
// destination d takes count[d] pixels from first[d] on, with the weights at
// weight[start[d]...]; the weights of every destination add up to total.
struct AxisWeights {
    int32* first;
    int32* count;
    int32* start;
    int32* weight;
    int64_t total;
};

void FreeAxisWeights(AxisWeights* a) {
    free(a->first);
    free(a->count);
    free(a->start);
    free(a->weight);
}

bool MakeAxisWeights(int32 srcLen, int32 dstLen, AxisWeights* a) {
    a->first = (int32*)calloc((size_t)dstLen, sizeof(int32));
    a->count = (int32*)calloc((size_t)dstLen, sizeof(int32));
    a->start = (int32*)calloc((size_t)dstLen, sizeof(int32));
    a->weight = (int32*)calloc((size_t)srcLen + 2 * (size_t)dstLen, sizeof(int32));
    if (!a->first || !a->count || !a->start || !a->weight) {
        FreeAxisWeights(a);
        return false;
    }
    int32 used = 0;
    if (srcLen >= dstLen) {
        // Area average. Measured in 1/dstLen of a source pixel, destination d
        // covers [d * srcLen, (d + 1) * srcLen) and source s covers
        // [s * dstLen, (s + 1) * dstLen); a weight is the overlap.
        a->total = srcLen;
        for (int32 d = 0; d < dstLen; ++d) {
            const int64_t lo = (int64_t)d * srcLen, hi = (int64_t)(d + 1) * srcLen;
            const int32 s0 = (int32)(lo / dstLen), s1 = (int32)((hi - 1) / dstLen);
            a->first[d] = s0;
            a->count[d] = s1 - s0 + 1;
            a->start[d] = used;
            for (int32 s = s0; s <= s1; ++s) {
                int64_t from = (int64_t)s * dstLen > lo ? (int64_t)s * dstLen : lo;
                int64_t to = (int64_t)(s + 1) * dstLen < hi ? (int64_t)(s + 1) * dstLen : hi;
                a->weight[used++] = (int32)(to - from);
            }
        }
    } else {
        // Linear interpolation between the two source pixels around the
        // destination pixel's centre, in 1/(2 dstLen) of a source pixel; the
        // edges repeat the outermost pixels.
        const int32 unit = 2 * dstLen;
        a->total = unit;
        for (int32 d = 0; d < dstLen; ++d) {
            int32 c = (2 * d + 1) * srcLen - dstLen;
            if (c < 0) c = 0;
            if (c > (srcLen - 1) * unit) c = (srcLen - 1) * unit;
            const int32 s0 = c / unit, f = c % unit;
            a->first[d] = s0;
            a->start[d] = used;
            a->weight[used++] = unit - f;
            a->count[d] = 1;
            if (f > 0) {
                a->weight[used++] = f;
                a->count[d] = 2;
            }
        }
    }
    return true;
}

}  // namespace

bool DrawScaledPicture(const Canvas* src, Canvas* dst, int32 width, int32 height) {
    if (src == nullptr || dst == nullptr || width < 1 || height < 1) return false;
    AxisWeights across{}, down{};
    int64_t* rowSums = (int64_t*)calloc((size_t)width * 3, sizeof(int64_t));
    int64_t* sums = (int64_t*)calloc((size_t)width * 3, sizeof(int64_t));
    bool ok = rowSums && sums && MakeAxisWeights(src->width, width, &across);
    if (ok && !MakeAxisWeights(src->height, height, &down)) {
        FreeAxisWeights(&across);
        ok = false;
    }
    if (!ok) {
        free(rowSums);
        free(sums);
        return false;
    }
    const int64_t total = across.total * down.total;
    for (int32 dy = 0; dy < height; ++dy) {
        for (int32 k = 0; k < width * 3; ++k) sums[k] = 0;
        for (int32 j = 0; j < down.count[dy]; ++j) {
            const int32 sy = down.first[dy] + j;
            const int64_t wy = down.weight[down.start[dy] + j];
            const uint8* row = src->pixels + (size_t)sy * (size_t)src->width * 3;
            // Weighted sums across this source row, then down.
            for (int32 dx = 0; dx < width; ++dx) {
                int64_t r = 0, g = 0, b = 0;
                for (int32 i = 0; i < across.count[dx]; ++i) {
                    const uint8* p = row + (size_t)(across.first[dx] + i) * 3;
                    const int64_t wx = across.weight[across.start[dx] + i];
                    r += wx * p[0];
                    g += wx * p[1];
                    b += wx * p[2];
                }
                rowSums[3 * dx] = r;
                rowSums[3 * dx + 1] = g;
                rowSums[3 * dx + 2] = b;
            }
            for (int32 k = 0; k < width * 3; ++k) sums[k] += wy * rowSums[k];
        }
        for (int32 dx = 0; dx < width; ++dx) {
            RGBPixel p;
            p.red = (uint8)((sums[3 * dx] + total / 2) / total);
            p.green = (uint8)((sums[3 * dx + 1] + total / 2) / total);
            p.blue = (uint8)((sums[3 * dx + 2] + total / 2) / total);
            SetCanvasPixel(dst, dx, dy, p);
        }
    }
    FreeAxisWeights(&across);
    FreeAxisWeights(&down);
    free(rowSums);
    free(sums);
    return true;
}
