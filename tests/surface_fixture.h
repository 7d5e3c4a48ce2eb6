// A small stand-in for the host and the row-pass machine, enough to build the
// bevel tables and run the surface passes over a mask held in memory.
//
// The global block, the filter record and the settings record are set up as a
// run would set them (geometry of a W x H rectangle, previewScale 1, the whole
// mask in memory with maskTop 0). The height field, cone and stamp buffers are
// calloc'ed with guard zones on both sides, so that a test can check that no
// pass wrote outside them.
#pragma once

#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/globals.h"
#include "core/settings.h"
#include "shading/bevel_profile.h"
#include "surface/edge_fill.h"
#include "core/run_workers.h"
#include "surface/edge_stamping.h"
#include "surface/edge_stamping_reference.h"
#include "surface/run_plan.h"

class SurfaceFixture {
   public:
    // withMask false: the image has no selection mask (everything selected).
    SurfaceFixture(int32 width, int32 height, bool withMask) : mask_((size_t)width * height, 0) {
        g_ = (FilterGlobals*)calloc(1, sizeof(FilterGlobals));
        g_->result = &result_;
        g_->filterRecord = &record_;
        record_.parameters = &settingsPointer_;
        settingsPointer_ = (char*)&settings_;
        SetDefaultSettings(&settings_);

        record_.haveMask = withMask ? 1 : 0;
        record_.maskData = mask_.data();
        record_.maskRowBytes = width;
        g_->maskTop = 0;
        g_->maskBottom = height;

        PlanRun(g_, Rect{0, 0, (int16)height, (int16)width}, 1);

        Allocate(kHeightFieldBuffer, 2 * (width + 2) * (height + 2));
        Allocate(kConeBuffer, kConeStorageBytes);
        Allocate(kStampBuffer, kConeStorageBytes);
    }

    ~SurfaceFixture() {
        for (int k = 0; k < kRunBufferCount; k++) {
            if (blocks_[k] != nullptr) free(blocks_[k]);
        }
        EndRunWorkers(g_);
        free(g_);
    }

    SurfaceFixture(const SurfaceFixture&) = delete;
    SurfaceFixture& operator=(const SurfaceFixture&) = delete;

    FilterGlobals* g() { return g_; }
    FilterSettings* settings() { return &settings_; }
    int32 width() const { return g_->renderWidth; }
    int32 height() const { return g_->renderHeight; }

    void SetCoverage(int32 x, int32 y, uint8 coverage) { mask_[(size_t)y * width() + x] = coverage; }
    void FillCoverage(int32 x0, int32 y0, int32 x1, int32 y1, uint8 coverage) {
        for (int32 y = y0; y <= y1; y++) {
            for (int32 x = x0; x <= x1; x++) SetCoverage(x, y, coverage);
        }
    }

    // Field cell (i, j): i = 0..W + 1, j = 0..H + 1.
    int16 Field(int32 i, int32 j) const { return HeightField(g_)[j * g_->fieldStride + i]; }

    // The tables a render builds before the surface passes, in their order.
    void BuildTables() {
        ComputeRadiusGeometry(g_);
        BuildConeTable(g_);
        FinishProfile(g_);
    }

    void ClearField() { memset(HeightField(g_), 0, (size_t)2 * g_->fieldStride * g_->fieldRows); }

    // The passes in the machine's row order; each sets currentRow as a step does.
    void Stamp() {
        for (int32 y = -1; y <= height(); y++) StampEdgeRow(g_, g_->currentRow = y);
    }
    // The same with the literal stamping: a stamp built and placed per pair.
    void StampLiterally() {
        for (int32 y = -1; y <= height(); y++) StampEdgeRowReference(g_, g_->currentRow = y);
    }
    void Fill() {
        for (int32 j = 0; j <= height() + 1; j++) SetEdgeRow(g_, g_->currentRow = j);
    }
    void SmoothDown() {
        for (int32 j = 0; j <= height(); j++) SmoothRowDown(g_, g_->currentRow = j);
    }
    void SmoothUp() {
        for (int32 j = height(); j >= 0; j--) SmoothRowUp(g_, g_->currentRow = j);
    }
    void Profile() {
        for (int32 j = 0; j <= height(); j++) ProfileRow(g_, g_->currentRow = j);
    }

    // Tables, cleared field, then every surface pass.
    void RunSurfacePasses() {
        BuildTables();
        ClearField();
        Stamp();
        Fill();
        SmoothDown();
        SmoothUp();
        Profile();
    }

    // True when nothing was written into the guard zones around the buffers.
    bool GuardsIntact() const {
        for (int k = 0; k < kRunBufferCount; k++) {
            if (blocks_[k] == nullptr) continue;
            const uint8* front = blocks_[k];
            const uint8* back = blocks_[k] + kGuardBytes + g_->buffers[k].size;
            for (int32 n = 0; n < kGuardBytes; n++) {
                if (front[n] != kGuardByte || back[n] != kGuardByte) return false;
            }
        }
        return true;
    }

   private:
    static constexpr int32 kGuardBytes = 4096;
    static constexpr uint8 kGuardByte = 0xA5;

    void Allocate(int index, int32 size) {
        uint8* block = (uint8*)calloc(1, (size_t)size + 2 * kGuardBytes);
        memset(block, kGuardByte, kGuardBytes);
        memset(block + kGuardBytes + size, kGuardByte, kGuardBytes);
        blocks_[index] = block;
        g_->buffers[index].data = block + kGuardBytes;
        g_->buffers[index].size = size;
    }

    FilterGlobals* g_ = nullptr;
    FilterRecord record_{};
    FilterSettings settings_{};
    char* settingsPointer_ = nullptr;
    int16 result_ = 0;
    std::vector<uint8> mask_;
    uint8* blocks_[kRunBufferCount] = {};
};
