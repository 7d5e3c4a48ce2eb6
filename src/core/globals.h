// The module's global block: one fixed-size block that the host keeps for the
// module between calls. Its first two fields are refreshed at every call;
// every other field belongs to the subsystem named beside it.
#pragma once
#include "pi_types.h"
#include "settings.h"

// Working buffers of a run, in allocation order.
enum RunBufferIndex {
    kColumnBuffer = 0,
    kHeightFieldBuffer = 1,
    kConeBuffer = 2,
    kStampBuffer = 3,
    kEnvironmentBuffer = 4,
    kTextureBuffer = 5,
    kRunBufferCount = 6,
};

enum {
    kConeStorageBytes = 183618,  // (2 * 150 + 3)^2 * 2
    kPixelBufferBytes = 65536,
    kMaxRadiusPx = 150,
    kProfileEntries = 3001,
    kSlopeAngleEntries = 2000,
    kSpectrumRows = 81,
    kCausticSlots = 93,
    kFilmTintBuckets = 90,
};

struct RunBuffer {
    void* data;
    BufferID id;     // host buffer identifier, when fromHost
    uint8 fromHost;  // 1: host buffer procedures, 0: the module's own memory
    int32 size;
};

struct LightKernel {
    int32 w00, w01, w10, w11;
};

struct FilterGlobals {
    int16* result;
    FilterRecord* filterRecord;

    // Filter run: geometry of the planned rectangle.
    int32 renderWidth;
    int32 renderHeight;
    int32 lastColumn;
    int32 lastRow;
    int32 fieldStride;
    int32 fieldRows;
    int32 columnEntries;
    int32 textureColumnsStart;
    int32 bufferSizes[kRunBufferCount];
    RunBuffer buffers[kRunBufferCount];
    int32 maskTop;
    int32 maskBottom;
    // Worker threads of the run, started by the first pass that splits its
    // work and ended with the run's buffers (null: all work on this thread).
    struct WorkerCrew* workers;
    uint8 workersStarted;
    // Edge stamps gathered over several rows of pass 0 before they are
    // placed on every thread (null: none; pass 0 frees it at its end).
    struct StampBacklog* stampBacklog;

    // Row-pass machine.
    int32 passState;
    int32 nextRow;
    int32 currentRow;
    uint8 running;
    uint8 internalPass;
    uint8 maskOnly;
    uint8 surfacePassesEnabled;
    int32 progressDone;
    int32 progressTotal;

    // Bevel profile and cone.
    int32 radiusPx;
    int32 profileLast;
    int32 coneCentre;
    int32 coneReach;
    int32 coneSpan;
    int32 coneStride;
    int32 stampStride;
    int32 stampExtent[6];
    int32 coneInner;
    int32 profilePeak;
    int16 ProfileTable[kProfileEntries];
    // The last unscaled profile built, so that an unknown shape reuses it
    // instead of scaling an already scaled table a second time.
    int16 UnscaledProfile[kProfileEntries];

    // Light kernels and once-only tables.
    LightKernel light1;
    LightKernel light1Diagonal;
    LightKernel light2;
    LightKernel light2Diagonal;
    LightKernel light1Cross;
    LightKernel light2Cross;
    uint8 spectralTablesReady;
    int32 SlopeAngleTable[kSlopeAngleEntries];

    // Spectral colour tables.
    int32 FilmSpectrum[3][kSpectrumRows];
    int32 filmSpectrumSum[3];
    int32 CausticSpectrum[3][kCausticSlots];
    int32 CausticColours[3][kCausticSlots];
    int32 FilmTintTable[3][kFilmTintBuckets];

    // Shading pass.
    int32 MipOffset[7];
    int32 LevelTable[65];
    int32 lastEnvU;
    int32 reflectAmount;
    int32 reflectKeep;
    int16 TriangleTable[256];

    // Texture relief and the texture generator.
    int32 textureStep;
    int32 WaveTable[256];
    int16 NoiseTable[2048];
    int16 DistanceTable[2148];
    int16 WalkState[256];
    int32 walkLeft;
    int32 drift;
    int32 waveStep;
    int32 cellShift;
    int32 cellDepth;
    int32 noiseFloor;
    int32 stripeStep;

    // The module's random generator (the Windows C runtime's rand/srand).
    uint32 randomState;

    // Preview: the display area in dialog client pixels and the reduction
    // factor at which the whole filter rectangle fits it.
    Rect previewRect;
    int32 fitScale;

    // Dialog: whether "+" and "-" can act.
    int32 zoomInEnabled;
    int32 zoomOutEnabled;
};

// Buffer accessors; null when the buffer is missing.
inline int32* ColumnBuffer(FilterGlobals* g) {
    return (int32*)g->buffers[kColumnBuffer].data;
}
inline int16* HeightField(FilterGlobals* g) {
    return (int16*)g->buffers[kHeightFieldBuffer].data;
}
inline uint16* ConeTable(FilterGlobals* g) {
    return (uint16*)g->buffers[kConeBuffer].data;
}
inline uint16* StampBuffer(FilterGlobals* g) {
    return (uint16*)g->buffers[kStampBuffer].data;
}
inline uint8* EnvironmentPixels(FilterGlobals* g) {
    return (uint8*)g->buffers[kEnvironmentBuffer].data;
}
inline uint8* TexturePixels(FilterGlobals* g) {
    return (uint8*)g->buffers[kTextureBuffer].data;
}

// Per-column shading state in the column buffer: the last vertical environment
// coordinate of each column starts at entry 0, the tarnish row at entry W + 4.
inline int32* LastEnvV(FilterGlobals* g) {
    return ColumnBuffer(g);
}
inline int32* TarnishRow(FilterGlobals* g) {
    return ColumnBuffer(g) ? ColumnBuffer(g) + g->renderWidth + 4 : nullptr;
}

inline void SetResult(FilterGlobals* g, int16 code) {
    *g->result = code;
}
inline int16 Result(FilterGlobals* g) {
    return *g->result;
}
