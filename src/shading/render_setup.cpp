// The render set-up that precedes every render, full size or preview: once-only
// tables, picture copies, pass switches, light kernels, bevel tables, film
// tint, and the start of the row-pass machine.
#include "render_setup.h"
#include "../core/exact_math.h"

#include <math.h>
#include <string.h>

#include "../core/setting_limits.h"
#include "../pictures/canvas.h"
#include "../surface/row_passes.h"
#include "bevel_profile.h"
#include "spectral_tables.h"

namespace {

// Single-precision factor of the arctangent table.
const float kSlopeAngleStep = 0.010782459f;

void SetPassSwitches(FilterGlobals* g, FilterSettings* s) {
    s->surfacePassesOn = 1;
    s->texturePassOn = (s->texturePreset == 1) ? 0 : 1;
    s->shadePassOn = 1;
    if (g->surfacePassesEnabled == 0) {
        s->texturePassOn = 0;
        s->surfacePassesOn = 0;
    }
}

// The total is the number of steps the machine takes, so that the host's
// bar grows to exactly its end: H + 2 rows for each of passes 0 and 1, H + 1
// for each of passes 70, 2 and 4 (the texture relief shares pass 4's
// steps), and H for the shading pass.
void SetProgressTotal(FilterGlobals* g, const FilterSettings* s) {
    int32 h = g->renderHeight;
    g->progressTotal = 0;
    if (s->surfacePassesOn) g->progressTotal += 5 * h + 7;
    g->progressTotal += h;
}

}  // namespace

void BuildLightKernel(FilterGlobals*, int32 angle, LightKernel* slot) {
    // Sixteen compass sectors of 22.5 degrees; four base shapes rotated by
    // quarter turns.
    int32 a = (CompassDegrees(angle) + 281) % 360;
    int32 sector = (a * 2) / 45;
    int32 sub = sector % 4;
    int32 quadrant = sector / 4;
    static const int32 kFactors[4][4] = {{0, -2, 0, 2}, {0, -2, 1, 1}, {0, -2, 2, 0}, {1, -2, 1, 0}};
    static const double kScale[4] = {1.0, 0.934, 0.7071, 0.934};
    float f = (float)(kScale[sub] * 322.56);
    int32 w[4];
    for (int32 i = 0; i < 4; i++) w[i] = (int32)((double)kFactors[sub][i] * (double)f);
    for (int32 q = 0; q < quadrant; q++) {
        int32 w00 = -w[1], w01 = -w[3], w10 = -w[0], w11 = -w[2];
        w[0] = w00;
        w[1] = w01;
        w[2] = w10;
        w[3] = w11;
    }
    slot->w00 = w[0];
    slot->w01 = w[1];
    slot->w10 = w[2];
    slot->w11 = w[3];
}

void BuildOnceTables(FilterGlobals* g) {
    if (g->spectralTablesReady) return;
    for (int32 i = 0; i < kSlopeAngleEntries; i++) {
        g->SlopeAngleTable[i] = (int32)(ExactAtan((double)i * (double)kSlopeAngleStep) * 512.0);
    }
    BuildFilmSpectrum(g);
    BuildCausticSpectrum(g);
    g->spectralTablesReady = 1;
}

void CopyEnvironment(FilterGlobals* g) {
    FilterSettings* s = Settings(g);
    uint8* pixels = EnvironmentPixels(g);
    if (s->environmentCanvas == 0 || pixels == nullptr || !s->environmentChanged) return;
    const Canvas* canvas = CanvasFromHandle(s->environmentCanvas);
    for (int32 y = 0; y < 128; y++) {
        for (int32 x = 0; x < 128; x++) {
            RGBPixel p = GetCanvasPixel(canvas, x, y);
            uint8* out = pixels + y * 512 + x * 4;
            out[0] = 0;
            out[1] = p.red;
            out[2] = p.green;
            out[3] = p.blue;
        }
    }
}

void CopyTexture(FilterGlobals* g) {
    FilterSettings* s = Settings(g);
    uint8* pixels = TexturePixels(g);
    if (s->textureCanvas == 0 || pixels == nullptr || !s->textureChanged) return;
    const Canvas* canvas = CanvasFromHandle(s->textureCanvas);
    for (int32 y = 0; y < 256; y++) {
        for (int32 x = 0; x < 256; x++) {
            pixels[y * 256 + x] = (uint8)(255 - GetCanvasPixel(canvas, x, y).green);
        }
    }
}

void RenderSetUp(FilterGlobals* g) {
    FilterSettings* s = Settings(g);
    BuildOnceTables(g);
    CopyEnvironment(g);
    CopyTexture(g);
    SetPassSwitches(g, s);

    // Any whole number of turns gives the same kernels.
    const int32 azimuth1 = CompassDegrees(s->light1Azimuth);
    const int32 azimuth2 = CompassDegrees(s->light2Azimuth);
    BuildLightKernel(g, azimuth1, &g->light1);
    BuildLightKernel(g, azimuth1 + 315, &g->light1Diagonal);
    BuildLightKernel(g, azimuth1 + 90, &g->light1Cross);
    BuildLightKernel(g, azimuth2, &g->light2);
    BuildLightKernel(g, azimuth2 + 315, &g->light2Diagonal);
    BuildLightKernel(g, azimuth2 + 90, &g->light2Cross);

    SetProgressTotal(g, s);
    int16* field = HeightField(g);
    if (g->surfacePassesEnabled && field != nullptr) {
        memset(field, 0, (size_t)g->fieldStride * (size_t)g->fieldRows * sizeof(int16));
    }
    if (s->surfacePassesOn) {
        ComputeRadiusGeometry(g);
        BuildConeTable(g);
        FinishProfile(g);
    }
    BuildFilmTint(g);
    ResetRowPasses(g);
}
