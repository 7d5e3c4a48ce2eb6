// A small render harness for the shading tests: a global block, a filter
// record, a settings record and plain buffers, with a height field and source
// image the test fills in, driven through the render set-up and ShadeRow.
#pragma once
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "shading/light_angles.h"
#include "core/globals.h"
#include "core/run_workers.h"
#include "core/settings.h"
#include "pictures/canvas.h"
#include "shading/render_setup.h"
#include "shading/shade_row.h"
#include "surface/run_plan.h"

struct ShadeFixture {
    FilterGlobals* g;
    FilterRecord record{};
    FilterSettings settings{};
    char* master;
    int16 result = 0;
    int32 width, height, planes;
    int32 inRowBytes, outRowBytes;
    std::vector<int32> column;
    std::vector<int16> field;
    std::vector<uint8> environment, texture, source, dest, mask;
    Canvas* environmentCanvas = nullptr;

    ShadeFixture(int32 w, int32 h, int32 planeCount = 3) : width(w), height(h), planes(planeCount) {
        g = (FilterGlobals*)calloc(1, sizeof(FilterGlobals));
        g->result = &result;
        g->filterRecord = &record;
        SetDefaultSettings(&settings);
        master = (char*)&settings;
        record.parameters = &master;
        record.planes = (int16)planes;
        DeriveLightAngles(g);

        PlanRun(g, Rect{0, 0, (int16)h, (int16)w}, 1);
        column.assign(g->columnEntries, 0);
        field.assign((size_t)(w + 2) * (h + 2), 0);
        environment.assign(kPixelBufferBytes, 0);
        texture.assign(kPixelBufferBytes, 0);
        g->buffers[kColumnBuffer].data = column.data();
        g->buffers[kHeightFieldBuffer].data = field.data();
        g->buffers[kEnvironmentBuffer].data = environment.data();
        g->buffers[kTextureBuffer].data = texture.data();

        // Rows carry four spare bytes so that stray writes show.
        inRowBytes = w * planes;
        outRowBytes = w * planes + 4;
        source.assign((size_t)inRowBytes * h, 0);
        dest.assign((size_t)outRowBytes * h, 0xEE);
        // An all-unselected mask of the whole render rectangle.
        mask.assign((size_t)w * h, 0);
        record.haveMask = 1;
        record.maskData = mask.data();
        record.maskRowBytes = w;
        record.inRowBytes = inRowBytes;
        record.outRowBytes = outRowBytes;
    }
    ~ShadeFixture() {
        DeleteCanvas(environmentCanvas);
        EndRunWorkers(g);
        free(g);
    }

    // Field cell (i, j) stands for pixel (i - 1, j - 1).
    int16& H(int32 i, int32 j) { return field[(size_t)j * (width + 2) + i]; }
    void FillField(int32 (*f)(int32 i, int32 j)) {
        for (int32 j = 0; j < height + 2; j++)
            for (int32 i = 0; i < width + 2; i++) H(i, j) = (int16)f(i, j);
    }
    void FillSource(uint8 r, uint8 gr, uint8 b) {
        for (int32 y = 0; y < height; y++)
            for (int32 x = 0; x < width; x++) {
                uint8* p = &source[(size_t)y * inRowBytes + (size_t)x * planes];
                p[0] = r;
                if (planes >= 3) {
                    p[1] = gr;
                    p[2] = b;
                }
            }
    }
    // An environment picture whose pixel (x, y) is (x, y, blue).
    void UseEnvironmentGrid(uint8 blue) {
        environmentCanvas = NewCanvas(128, 128);
        for (int32 y = 0; y < 128; y++)
            for (int32 x = 0; x < 128; x++)
                SetCanvasPixel(environmentCanvas, x, y, RGBPixel{(uint8)x, (uint8)y, blue});
        settings.environmentCanvas = (intptr_t)environmentCanvas;
    }

    // The render set-up with the surface passes off (the field stays as the
    // test made it), then the start of the shading pass.
    void SetUp() {
        g->surfacePassesEnabled = 0;
        RenderSetUp(g);
        StartShadingPass(g);
    }
    void ShadeAll() {
        uint8* in = source.data();
        uint8* out = dest.data();
        for (int32 y = 0; y < height; y++) {
            if (settings.previewMode == 1) {
                record.inData = in;
                record.outData = out;
            } else {
                record.inData = in + (size_t)y * inRowBytes;
                record.outData = out + (size_t)y * outRowBytes;
            }
            ShadeRow(g, y);
        }
    }
    const uint8* Out(int32 x, int32 y) const { return &dest[(size_t)y * outRowBytes + (size_t)x * planes]; }
};
