// Colour composition, tarnish and blend modes.
#include "composition.h"

#include "../core/setting_limits.h"
#include "../surface/edge_stamping.h"

namespace {

// Curvature filter for tarnish: rows and columns -2..2, weights sum to 0.
const int32 kTarnishKernel[5][5] = {
    {0, 2, 5, 2, 0}, {2, 10, 14, 10, 2}, {5, 14, -132, 14, 5}, {2, 10, 14, 10, 2}, {0, 2, 5, 2, 0},
};

// The blendMode setting is compared with these numbers, so they must not be renumbered; a value
// outside the list reaches BlendChannel's default and keeps the composed colour.
enum {
    kBlendNormal = 1,
    kBlendProceduralPlus = 2,
    kBlendProceduralMinus = 3,
    kBlendDifference = 4,
    kBlendLighten = 5,
    kBlendDarken = 6,
    kBlendAdd = 7,
    kBlendSubtract = 8,
    kBlendMultiply = 9,
    kBlendScreen = 10,
    kBlendTarnish = 11,
    kBlendCaustic = 12,
};

// Lit tarnish diffuse: negative light is none, over-bright light is softened.
int32 TarnishLight(int32 r) {
    if (r < 0) return 0;
    // The excess over 256 keeps 150/256 of its size, so the curve has no jump at 256: 512 becomes
    // 150 + 256 = 406.
    if (r > 256) return (((r - 256) * 150) >> 8) + 256;
    return r;
}

// The written byte: over the checkerboard, by selection coverage, in preview.
uint8 FinalByte(FilterGlobals* g, int32 x, int32 y, int32 value) {
    if (Settings(g)->previewMode) {
        int32 a = MaskValue(g, x, y);
        return (uint8)((value * a + CheckerValue(x, y) * (255 - a)) >> 8);
    }
    return (uint8)value;
}

}  // namespace

// Over-bright excess, weighted by channel, is passed on to the channels that
// still have room.
void SpillOverBright(int32 o[3]) {
    // All channels are tested before anything is added, so one pushed over 255 here spills no
    // further, and the over-bright channel itself keeps its value until BlendAndWrite limits it.
    // With {300, 100, 100}, e is 45 * 3 = 135, scaled to 79, and green and blue each gain 39.
    int32 e = 0;
    int32 mask = 0;
    if (o[0] > 255) {
        e += (o[0] - 255) * 3;
        mask |= 1;
    }
    if (o[1] > 255) {
        e += (o[1] - 255) * 6;
        mask |= 2;
    }
    if (o[2] > 255) {
        e += o[2] - 255;
        mask |= 4;
    }
    e = (e * 150) >> 8;
    switch (mask) {
        case 1:
            o[1] += e >> 1;
            o[2] += e >> 1;
            break;
        case 2:
            o[0] += e >> 1;
            o[2] += e >> 1;
            break;
        case 3:
            o[2] += e;
            break;
        case 4:
            o[0] += e >> 1;
            o[1] += e >> 1;
            break;
        case 5:
            o[1] += e;
            break;
        case 6:
            o[0] += e;
            break;
        // Either nothing is over 255, or all three are and no channel has room.
        default:
            break;
    }
}

void FillTriangleTable(FilterGlobals* g) {
    for (int32 i = 0; i < 256; i++) g->TriangleTable[i] = (int16)(i < 128 ? 2 * i : 511 - 2 * i);
}

void ComputeTarnishRow(FilterGlobals* g, int32 y) {
    ComputeTarnishColumns(g, y, 0, g->renderWidth);
}

void ComputeTarnishColumns(FilterGlobals* g, int32 y, int32 x0, int32 x1) {
    const FilterSettings* s = Settings(g);
    const int16* field = HeightField(g);
    int32* row = TarnishRow(g);
    int32 t = LimitSetting(s->tarnish, 0, kMaxTarnishSetting);
    // Above 50 the setting acts four times as steeply, without a jump: 50 stays 50, 51 becomes 54.
    if (t > 50) t = 4 * t - 150;
    int32 gain = (t * 256) / (s->previewScale * 50);
    for (int32 x = x0; x < x1; x++) {
        int32 sum = 0;
        for (int32 j = -2; j <= 2; j++) {
            // Only the top and left edges are clamped, repeating row or column 0; the field must
            // hold rows up to y + 2 and columns up to x1 + 1.
            int32 fy = y + j < 0 ? 0 : y + j;
            const int16* fieldRow = field + fy * g->fieldStride;
            for (int32 i = -2; i <= 2; i++) {
                int32 fx = x + i < 0 ? 0 : x + i;
                sum += kTarnishKernel[j + 2][i + 2] * fieldRow[fx];
            }
        }
        // Positive where the centre value exceeds the weighted mean around it.
        int32 c = -sum;
        if (c < 0) c = 0;
        // A lone cell 10 above flat surroundings gives c = 1320, and gain 256 turns that into 82.
        // Extreme heights push the product past 32 bits. The cap is 256 because ComposePixel takes
        // that as full cover.
        const int64_t lit = ((int64_t)gain * c) >> 12;
        c = lit > 256 ? 256 : (int32)lit;
        row[x] = c;
    }
}

void ComposePixel(FilterGlobals* g, int32 x, const SourcePixel& s, const ShadingTerms& t,
                  const EnvironmentTerms& env, const RowConstants& rc, int32 o[3]) {
    // Dispersion index into the caustic colours, from the slope.
    int32 d = rc.dispersionCentre - t.slopeMeasure;
    // ComputeRowConstants keeps dispersionRamp at 20 or more, so it cannot divide by zero. Height
    // 15 gives ramp 35 and centre 100: slope 65 yields index 46, slope 100 yields 0, and a flat
    // cell is capped at 92.
    int32 idx = 46 - ((rc.dispersionRamp - d) * 46) / rc.dispersionRamp;
    if (idx < 0) idx = 0;
    if (idx > 92) idx = 92;
    int32 bucket = t.slopeMeasure >> 3;
    if (bucket > 89) bucket = 89;
    // ComputeTarnishColumns must already have filled this column for the current row; ShadeColumns
    // does so before its pixel loop.
    int32 m = rc.tarnishOn ? TarnishRow(g)[x] : 0;
    int32 r1 = TarnishLight(t.rawDiffuse1);
    int32 r2 = TarnishLight(t.rawDiffuse2);
    // Products of slope terms in 64 bits: the steepest height cells would
    // overflow 32; each result is at most its slope term.
    int32 g1 = (int32)(((int64_t)t.glassLight1 * rc.glass * rc.glassKeep) >> 16);
    int32 g2 = (int32)(((int64_t)t.glassLight2 * rc.glass * rc.glassKeep) >> 16);

    for (int32 k = 0; k < 3; k++) {
        int32 sk = s.c[k];
        int32 l1 = rc.L1[k];
        int32 l2 = rc.L2[k];
        int32 v = (int32)((((int64_t)sk * t.diffuse1) * l1) >> 16) +
                  (int32)((((int64_t)sk * t.diffuse2) * l2) >> 16);
        if (rc.environmentOn) v += env.reflection[k];
        v += (t.spec1 * l1 + t.spec2 * l2) >> 8;
        // The tint scales only what has been added so far: diffuse light, reflection and
        // highlights. Glass light, caustics and refraction follow and stay untinted, so moving
        // this line changes the colour.
        v = (v * g->FilmTintTable[k][bucket]) >> 8;
        int32 cc1 = (g->CausticColours[k][idx] * t.caustic1) >> 8;
        v += (int32)(((int64_t)sk * l1 * (g1 + cc1)) >> 16);
        int32 cc2 = (g->CausticColours[k][idx] * t.caustic2) >> 8;
        v += (int32)(((int64_t)sk * l2 * (g2 + cc2)) >> 16);
        if (rc.environmentOn) v += env.refraction[k];
        if (m != 0) {
            int32 tarnished = (int32)((((int64_t)rc.TC[k] * r1) * l1) >> 16) +
                              (int32)((((int64_t)rc.TC[k] * r2) * l2) >> 16);
            v = (v * (256 - m) + tarnished * m) >> 8;
        }
        // The two diagnostic modes replace the colour outright.
        if (rc.blendMode == kBlendCaustic) v = (sk * l1 * cc1 + sk * l2 * cc2) >> 16;
        if (rc.blendMode == kBlendTarnish) v = m;
        o[k] = v;
    }
    SpillOverBright(o);
}

int32 BlendChannel(const FilterGlobals* g, int32 mode, int32 o, int32 s) {
    int32 v;
    switch (mode) {
        case kBlendProceduralPlus: {
            // The source value sets its own mixing weight, strongest at mid-tone: s = 64 gives t =
            // 128, so o = 200 becomes (128 * 200 + 127 * 64) >> 8 = 131.
            int32 t = g->TriangleTable[s & 255];
            return (t * o + (255 - t) * s) >> 8;
        }
        case kBlendProceduralMinus:
            v = o + ((s * o) >> 8);
            return v > 255 ? 255 : v;
        case kBlendDifference:
            // A bright source inverts o and a black one nearly keeps it: o = 100 becomes 154 with
            // s = 255 and 99 with s = 0.
            return (s * (255 - o) + o * (255 - s)) >> 8;
        case kBlendLighten:
            return s > o ? s : o;
        case kBlendDarken:
            return s < o ? s : o;
        case kBlendAdd:
            v = o + s;
            return v > 255 ? 255 : v;
        case kBlendSubtract:
            v = o - s;
            return v < 0 ? 0 : v;
        case kBlendMultiply:
            return (o * s) >> 8;
        case kBlendScreen:
            return o + ((s * (255 - o)) >> 8);
        default:  // normal, tarnish, caustic and unknown modes keep o
            return o;
    }
}

int32 CheckerValue(int32 x, int32 y) {
    return ((y ^ x) & 8) == 0 ? 255 : 204;
}

void BlendAndWrite(FilterGlobals* g, int32 x, int32 y, int32 planes, const SourcePixel& s, const int32 o[3],
                   const RowConstants& rc, uint8* dest) {
    if (planes == 3) {
        for (int32 k = 0; k < 3; k++) {
            int32 v = o[k] > 255 ? 255 : o[k];
            dest[k] = FinalByte(g, x, y, BlendChannel(g, rc.blendMode, v, s.c[k]));
        }
        return;
    }
    // The weights sum to 256, so equal channels keep their value. The limit comes after the sum,
    // letting an over-bright channel still lift the grey.
    int32 v = (o[0] * 77 + o[1] * 151 + o[2] * 28) >> 8;
    if (v > 255) v = 255;
    dest[0] = FinalByte(g, x, y, BlendChannel(g, rc.blendMode, v, s.c[0]));
}
