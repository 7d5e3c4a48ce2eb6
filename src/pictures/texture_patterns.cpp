// Set-up and row generators of the procedural patterns: 0 flat grey, 1 the
// random walk, 6 and 7 cells, 9 and 10 lattice noise. Random numbers are
// drawn in pixel order so one seed gives one texture.
#include <math.h>

#include "../core/random.h"
#include "texture_patterns.h"

namespace {

// Parameters outside the picker's ranges (only reachable from a settings
// file) are taken as the nearest end of the range.
int32 ClampTo(int32 v, int32 lo, int32 hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

int32 ClampToInt32(int64_t v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return (int32)v;
}

void SetGrey(Canvas* canvas, int32 x, int32 y, int32 v) {
    const uint8 grey = (uint8)(v & 255);
    SetCanvasPixel(canvas, x, y, RGBPixel{grey, grey, grey});
}

void FillNoiseBytes(FilterGlobals* g) {
    for (int32 i = 0; i < 2048; ++i) g->NoiseTable[i] = (int16)(NextRandom(g) & 255);
}

// Pattern 1: each pixel mixes the walk value of its column in the row above
// with the value of the pixel to its left, drifts, and wraps into -1023..1023.
void WalkRow(FilterGlobals* g, Canvas* canvas, int32 r) {
    for (int32 x = 0; x < 256; ++x) {
        const int32 w = (NextRandom(g) & 7) + 12;
        int32 v = (g->WalkState[x] * w + g->walkLeft * (32 - w)) / 32;
        v = v + g->drift;
        if (v > 1023) v = v - 2047;
        SetGrey(canvas, x, r, g->WaveTable[((v + 1023) * g->waveStep / 8) & 255] + 128);
        g->WalkState[x] = (int16)v;
        g->walkLeft = v;
    }
}

// Patterns 6 and 7: distance to the nearest of the points of the 3 x 3 cells
// around the pixel, mapped through the distance and wave tables.
void CellRow(FilterGlobals* g, Canvas* canvas, int32 r, int32 pattern) {
    const int32 Y = r << g->cellShift;
    const int32 cy = (Y - 16) >> 5;
    const int32 start = pattern == 6 ? 1023 : 10000;
    const int32 bias = pattern == 6 ? 208 : -160;
    int32 pointX[9] = {0};
    int32 pointY[9] = {0};
    int32 lastCx = 0;
    bool havePoints = false;
    for (int32 x = 0; x < 256; ++x) {
        const int32 X = x << g->cellShift;
        const int32 cx = (X - 16) >> 5;
        if (!havePoints || cx != lastCx) {
            for (int32 i = 0; i < 3; ++i) {
                for (int32 j = 0; j < 3; ++j) {
                    const int32 ci = (cx + i) & 15;
                    const int32 cj = (cy + j) & 15;
                    const int32 px = g->NoiseTable[ci * 17 + cj * 27] & 31;
                    const int32 py = g->NoiseTable[ci * 19 + cj * 37] & 31;
                    pointX[i * 3 + j] = 32 * (cx + i) + px;
                    pointY[i * 3 + j] = 32 * (cy + j) + py;
                }
            }
            lastCx = cx;
            havePoints = true;
        }
        int32 d = start;
        for (int32 n = 0; n < 9; ++n) {
            const int32 dx = X - pointX[n];
            const int32 dy = Y - pointY[n];
            const int32 dd = dx * dx + dy * dy;
            if (dd < d) d = dd;
        }
        // Mirror every 4096 so the distance always lands in 0..2047 (the
        // single fold of the presets, repeated for larger distances).
        d &= 4095;
        if (d > 2047) d = 4095 - d;
        // The same for the depth value: a mirror every 512, within 0..255.
        int32 e = g->DistanceTable[d] & 511;
        if (e > 255) e = 511 - e;
        SetGrey(canvas, x, r, ClampTo(g->WaveTable[e] + bias, 0, 255));
    }
}

// The five octaves of patterns 9 and 10 for pixel (x, r).
int32 NoiseSum(const FilterGlobals* g, int32 preset, int32 x, int32 r) {
    const int32 p = preset == 10 ? 1 : 0;
    const int32 q = preset == 11 ? 0 : 1;
    const int32 hx = 1 - p;
    const int32 n1 =
        LatticeNoise(g, (x + 2) << (hx + 6), (r + 2) << (q + 6), p ? 16384 : 32768, 256 << (q + 6));
    const int32 n2 =
        LatticeNoise(g, (x + 3) << (hx + 5), (r + 3) << (q + 5), p ? 8192 : 16384, 256 << (q + 5));
    const int32 n3 =
        LatticeNoise(g, (x + 4) << (hx + 4), (r + 4) << (q + 4), p ? 4096 : 8192, 256 << (q + 4));
    const int32 n4 = LatticeNoise(g, x << (hx + 3), r << (q + 3), p ? 2048 : 4096, 256 << (q + 3));
    const int32 n5 =
        LatticeNoise(g, (x + 1) << (hx + 2), (r + 1) << (q + 2), p ? 1024 : 2048, 256 << (q + 2));
    return (n1 + 3 * n2 + 5 * n3 + 7 * n4 + 10 * n5) >> 12;
}

void NoiseRow(FilterGlobals* g, const FilterSettings* s, Canvas* canvas, int32 r, int32 pattern) {
    for (int32 x = 0; x < 256; ++x) {
        int32 n = NoiseSum(g, s->texturePreset, x, r);
        if (pattern == 9) {
            if (s->textureWave != 1) n = g->WaveTable[n & 255] * 3;
            if (n < g->noiseFloor) n = g->noiseFloor;
            SetGrey(canvas, x, r, n);
        } else {
            // Diagonal stripes bent by the noise. The product is formed in 64
            // bits so a bias from a file cannot overflow; its low byte is the
            // same as in 32 bits whenever 32 bits suffice.
            const int64_t bend = ((int64_t)n * g->noiseFloor) >> 4;
            const int64_t index = (int64_t)(x + r) * g->stripeStep + bend;
            SetGrey(canvas, x, r, g->WaveTable[index & 255]);
        }
    }
}

}  // namespace

int32 LatticeNoise(const FilterGlobals* g, int32 u, int32 v, int32 pu, int32 pv) {
    u &= 4095;
    v &= 4095;
    if (u > 2047) u = 4096 - u;
    if (v > 2048) v = 4096 - v;
    const int32 fu = u & 127, fv = v & 127;
    const int32 iu = u >> 7, iv = v >> 7;
    const int32 mu = (pu >> 7) - 1, mv = (pv >> 7) - 1;
    auto corner = [&](int32 a, int32 b) {
        return (int32)g->NoiseTable[((a & mu) * 29 + (b & mv) * 37) & 2047];
    };
    const int32 top = (corner(iu + 1, iv) * fu + corner(iu, iv) * (127 - fu)) >> 3;
    const int32 bottom = (corner(iu + 1, iv + 1) * fu + corner(iu, iv + 1) * (127 - fu)) >> 3;
    return ((bottom * fv + top * (127 - fv)) >> 5) - 16256;
}

void SetUpPattern(FilterGlobals* g, const FilterSettings* s) {
    const int32 pattern = s->texturePattern;
    const int32 roughness = ClampTo(s->textureRoughness, 1, 5);
    const int32 coarseness = ClampTo(s->textureCoarseness, 1, 3);
    if (pattern == 1) {
        for (int32 c = 0; c < 256; ++c) g->WalkState[c] = (int16)(NextRandom(g) & 2047);
        g->waveStep = 6 - roughness;   // 5, 4, 3, 2, 1
        g->drift = 128 >> coarseness;  // 64, 32, 16
    } else if (pattern == 6 || pattern == 7) {
        g->cellDepth = 8 - roughness;   // 7, 6, 5, 4, 3
        g->cellShift = 3 - coarseness;  // 2, 1, 0
        for (int32 i = 0; i <= 1024; ++i) g->NoiseTable[i] = (int16)(((NextRandom(g) >> 3) & 65535) % 28);
        for (int32 i = 0; i < 2148; ++i)
            g->DistanceTable[i] = (int16)(int32)(sqrt((double)i) * 3 * g->cellDepth);
    } else if (pattern == 9) {
        FillNoiseBytes(g);
        g->noiseFloor = ClampToInt32((int64_t)s->textureBias * 512 / 100 - 127);
    } else if (pattern == 10) {
        FillNoiseBytes(g);
        const int32 step = 16 >> coarseness;  // 8, 4, 2
        g->noiseFloor = ClampToInt32((int64_t)s->textureBias * 64 / 100);
        g->stripeStep = step * (6 - roughness);  // 5s, 4s, 3s, 2s, s
    }
}

void DrawPatternRow(FilterGlobals* g, const FilterSettings* s, Canvas* canvas, int32 r) {
    switch (s->texturePattern) {
        case 0:
            for (int32 x = 0; x < 256; ++x) SetGrey(canvas, x, r, 192);
            break;
        case 1:
            WalkRow(g, canvas, r);
            break;
        case 6:
        case 7:
            CellRow(g, canvas, r, s->texturePattern);
            break;
        case 9:
        case 10:
            NoiseRow(g, s, canvas, r, s->texturePattern);
            break;
        default:
            break;
    }
}
