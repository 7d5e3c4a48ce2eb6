// Pass 5: shading of one image row. Each pixel is lit from the 2 x 2 cell of
// heights around it by the light kernels, reflects and refracts the
// environment, and is composed with its source pixel.
#include "shade_row.h"

#include "../core/run_workers.h"
#include "../core/setting_limits.h"
#include "composition.h"
#include "environment.h"
#include "shading_terms.h"
#include "spectral_tables.h"

namespace {

struct LightKernels {
    const LightKernel* main;
    const LightKernel* diagonal;
    const LightKernel* cross;
    int32 lift;
};

struct LightResult {
    int32 slope, rawDiffuse, diffuse, caustic, back, highlight;
};

int32 KernelSum(const LightKernel& k, const HeightCell& h) {
    return k.w00 * h.h00 + k.w01 * h.h01 + k.w10 * h.h10 + k.w11 * h.h11;
}

void ComputeRowConstants(FilterGlobals* g, const FilterSettings* s, RowConstants* rc) {
    bool anyLight2 = false;
    for (int32 k = 0; k < 3; k++) {
        rc->L1[k] = s->light1Color[k] >> 8;
        rc->L2[k] = s->light2Color[k] >> 8;
        rc->TC[k] = s->tarnishColor[k] >> 8;
        if (rc->L2[k] != 0) anyLight2 = true;
    }
    rc->light2On = anyLight2;
    rc->glass = LimitSetting(s->glassiness, 0, kMaxWeightSetting) * 256 / 100;
    rc->reflectAmount = g->reflectAmount;
    rc->reflectKeep = g->reflectKeep;
    rc->glassKeep = 256 - ((g->reflectAmount * g->reflectAmount) >> 8);
    rc->environmentOn = s->environmentCanvas != 0 && g->reflectAmount != 0;
    rc->glareWidth = LimitSetting(s->glare, 0, kMaxGlareSetting) * 3 / 2;
    rc->glossAmount = LimitSetting(s->gloss, -kMaxGlossSetting, kMaxGlossSetting) * 5;
    rc->glossDivisor = rc->glareWidth * 75;
    int32 depth = (g->profilePeak * 2) / 3;
    if (depth == 0) depth = 1;
    rc->depthScale = Abs32(depth);
    const int32 height = LimitSetting(s->height, -kMaxDispersionHeight, kMaxDispersionHeight);
    int32 absHeight = Abs32(height);
    rc->dispersionRamp = absHeight + 20;
    int32 centre = Abs32(height * 300 / 45);
    rc->dispersionCentre = centre > rc->dispersionRamp ? centre : rc->dispersionRamp;
    int32 steep = absHeight;
    if (steep < 1) steep = 1;
    if (steep > 35) steep = 35;
    rc->causticSteep = steep;
    rc->causticSlope = 8960 / steep;
    rc->causticFloor = ((35 - steep) * (35 - steep) * 255) / 1225;
    rc->causticGain = (rc->glass * LimitSetting(s->caustic, 0, kMaxCausticSetting)) / 75;
    rc->tarnishOn = LimitSetting(s->tarnish, 0, kMaxTarnishSetting) != 0;
    rc->blendMode = s->blendMode;
}

// Highlight from the two diagonal slopes: positive only when both lie within
// the glare width of the light's lift.
int32 Highlight(const RowConstants& rc, int32 e, int32 f, int32 lift) {
    int32 a = rc.glareWidth - Abs32(e - lift);
    if (a <= 0) return 0;
    int32 b = rc.glareWidth - Abs32(f - lift);
    if (b <= 0) return 0;
    return (rc.glossAmount * a * b) / rc.glossDivisor;
}

void ComputeLight(const LightKernels& k, const HeightCell& h, const RowConstants& rc, LightResult* r) {
    r->slope = KernelSum(*k.main, h) / 256;
    r->rawDiffuse = r->slope + 256;
    r->caustic = 0;
    r->back = 0;
    r->highlight = 0;
    const LightKernel& d = *k.diagonal;
    int32 e = KernelSum(d, h) / 256;
    // The diagonal kernel turned a further quarter.
    int32 f = -((d.w01 * h.h00 + d.w11 * h.h01 + d.w00 * h.h10 + d.w10 * h.h11) / 256);
    if (r->rawDiffuse <= 256) {
        // Facing away from the light: caustic where the cross slope is small,
        // and the highlight seen through the back of the surface.
        int32 g = Abs32(KernelSum(*k.cross, h) / 256);
        g = (g * rc.causticSlope) >> 8;
        int32 v = 255 - g - rc.causticFloor;
        if (v < 0) v = 0;
        v = (v * v) >> 6;
        r->caustic = (rc.causticGain * v) >> 8;
        r->back = Highlight(rc, -e, -f, k.lift);
    } else {
        r->highlight = Highlight(rc, e, f, k.lift);
    }
    int32 diffuse = (r->rawDiffuse * (256 - rc.glass)) >> 8;
    if (diffuse < 0) {
        diffuse = 0;
    } else {
        if (diffuse > 256) diffuse = (((diffuse - 256) * 171) >> 8) + 256;
        diffuse = (diffuse * rc.reflectKeep) >> 8;
    }
    r->diffuse = diffuse;
}

int32 SlopeMeasure(const HeightCell& h) {
    int32 dx = h.h01 - h.h00;
    int32 dy = h.h10 - h.h00;
    int32 ax = Abs32(dx), ay = Abs32(dy);
    int32 s, m;
    if (ax > ay) {
        s = ax + (ay >> 1);
        m = ax;
    } else {
        s = ay + (ax >> 1);
        m = ay;
    }
    int32 p = (Abs32(dx + dy) * 181) >> 8;
    int32 q = (Abs32(dx - dy) * 181) >> 8;
    int32 largest = m;
    if (p > largest) largest = p;
    if (q > largest) largest = q;
    return s + largest;
}

// Light passing through the glass, deeper where the surface lies further
// below its top.
int32 GlassLight(const FilterGlobals* g, const RowConstants& rc, int32 back, int32 slope, int32 h00) {
    int32 t = ((back * 171) >> 8) - slope;
    if (t < 0) return 0;
    int32 depth = Abs32(g->ProfileTable[kProfileEntries - 1] - h00);
    if (depth > rc.depthScale) depth = rc.depthScale;
    // In 64 bits, as every product of a height-field slope and more than one
    // factor in the shading: the steepest cells 16 bits hold (a large height
    // from a file) overflow 32. The quotient is at most t.
    int32 light = (int32)(((int64_t)t * depth) / rc.depthScale);
    if (light > 256) light = (((light - 256) * 171) >> 8) + 256;
    return light;
}

}  // namespace

void StartShadingPass(FilterGlobals* g) {
    const FilterSettings* s = Settings(g);
    FillEnvironmentTables(g);
    g->reflectAmount = LimitSetting(s->reflection, 0, kMaxWeightSetting) * 256 / 100;
    g->reflectKeep = 256 - g->reflectAmount;
    int32* lastEnvV = LastEnvV(g);
    if (lastEnvV != nullptr) {
        for (int32 x = 0; x < g->renderWidth; x++) lastEnvV[x] = 16;
    }
    FillTriangleTable(g);
    SelectCausticColours(g);
}

namespace {

// Below this many pixels a row is shaded on this thread alone.
const int32 kPixelsPerPart = 256;

// One row of the shading pass, split into runs of columns.
struct ShadeJob {
    FilterGlobals* g;
    const FilterSettings* s;
    const RowConstants* rc;
    int32 y;
    int32 planes;
    const uint8* src;
    uint8* dst;
    int32 columnsPerPart;
};

// Columns x0 .. x1 - 1 of row y. The environment lookup carries the pixel to
// the left's horizontal coordinate; a run that starts inside the row derives
// it from the height field, where the pixel to its left took it from.
void ShadeColumns(const ShadeJob* job, int32 x0, int32 x1) {
    FilterGlobals* g = job->g;
    const FilterSettings* s = job->s;
    const RowConstants& rc = *job->rc;
    int32 y = job->y;
    int32 planes = job->planes;
    const uint8* src = job->src + (intptr_t)x0 * planes;
    uint8* dst = job->dst + (intptr_t)x0 * planes;
    const int16* field = HeightField(g);

    const LightKernels light1 = {&g->light1, &g->light1Diagonal, &g->light1Cross,
                                 LimitSetting(s->light1Lift, -kMaxLightLift, kMaxLightLift)};
    const LightKernels light2 = {&g->light2, &g->light2Diagonal, &g->light2Cross,
                                 LimitSetting(s->light2Lift, -kMaxLightLift, kMaxLightLift)};
    ShadingTerms t = {};
    const int16* row0 = field + (intptr_t)y * g->fieldStride;
    const int16* row1 = row0 + g->fieldStride;
    int32 lastEnvU = x0 == 0 ? 16 : EnvironmentColumn(g, row0[x0] - row0[x0 - 1]);
    if (rc.tarnishOn) ComputeTarnishColumns(g, y, x0, x1);
    for (int32 x = x0; x < x1; x++) {
        HeightCell h = {row0[x], row0[x + 1], row1[x], row1[x + 1]};
        t.slope2 = t.spec1 = t.spec2 = t.back1 = t.back2 = 0;
        t.caustic1 = t.caustic2 = t.glassLight1 = t.glassLight2 = 0;

        LightResult r;
        ComputeLight(light1, h, rc, &r);
        t.slope1 = r.slope;
        t.rawDiffuse1 = r.rawDiffuse;
        t.diffuse1 = r.diffuse;
        t.caustic1 = r.caustic;
        t.back1 = r.back;
        t.spec1 = r.highlight;
        if (rc.light2On) {
            ComputeLight(light2, h, rc, &r);
            t.slope2 = r.slope;
            t.rawDiffuse2 = r.rawDiffuse;
            t.diffuse2 = r.diffuse;
            t.caustic2 = r.caustic;
            t.back2 = r.back;
            t.spec2 = r.highlight;
        }
        t.slopeMeasure = SlopeMeasure(h);
        t.glassLight1 = GlassLight(g, rc, t.back1, t.slope1, h.h00);
        if (rc.light2On) t.glassLight2 = GlassLight(g, rc, t.back2, t.slope2, h.h00);

        SourcePixel sp;
        if (planes == 3) {
            for (int32 k = 0; k < 3; k++) sp.c[k] = src[k];
        } else {
            sp.c[0] = sp.c[1] = sp.c[2] = src[0];
        }
        EnvironmentTerms env = {};
        if (rc.environmentOn) EnvironmentLookup(g, x, h, t.slopeMeasure, sp, rc, &lastEnvU, &env);

        int32 o[3];
        ComposePixel(g, x, sp, t, env, rc, o);
        BlendAndWrite(g, x, y, planes, sp, o, rc, dst);
        src += planes;
        dst += planes;
    }
    // The row's last pixel leaves its coordinate where a whole row would.
    if (x1 == g->renderWidth && rc.environmentOn) g->lastEnvU = lastEnvU;
}

void ShadePart(void* context, int32 part) {
    const ShadeJob* job = (const ShadeJob*)context;
    int32 x0 = part * job->columnsPerPart;
    int32 x1 = x0 + job->columnsPerPart;
    if (x1 > job->g->renderWidth) x1 = job->g->renderWidth;
    ShadeColumns(job, x0, x1);
}

}  // namespace

void ShadeRow(FilterGlobals* g, int32 y) {
    FilterRecord* record = g->filterRecord;
    const FilterSettings* s = Settings(g);
    if (record->inData == nullptr || record->outData == nullptr) {
        SetResult(g, memFullErr);
        return;
    }
    const uint8* src = (const uint8*)record->inData;
    uint8* dst = (uint8*)record->outData;
    if (s->previewMode == 1) {
        // Preview rows live inside whole-image buffers.
        src += (intptr_t)y * record->inRowBytes;
        dst += (intptr_t)y * record->outRowBytes;
    }

    // Without the height field and the column state there is nothing to
    // shade from; the row-pass machine still steps over the row.
    if (HeightField(g) == nullptr || ColumnBuffer(g) == nullptr) return;

    RowConstants rc;
    ComputeRowConstants(g, s, &rc);
    g->lastEnvU = 16;

    // Every pixel depends only on the height field, the tables and its own
    // column's state, so runs of columns are shaded on the run's threads.
    int32 width = g->renderWidth;
    ShadeJob job = {g, s, &rc, y, record->planes, src, dst, width};
    int32 parts = 1;
    if (width >= 2 * kPixelsPerPart) {
        int32 threads = RunThreads(g);
        if (threads > 1) {
            parts = width / kPixelsPerPart;
            if (parts > threads) parts = threads;
            job.columnsPerPart = (width + parts - 1) / parts;
            parts = (width + job.columnsPerPart - 1) / job.columnsPerPart;
        }
    }
    if (width > 0) RunParts(parts > 1 ? RunWorkers(g) : nullptr, parts, ShadePart, &job);
}
