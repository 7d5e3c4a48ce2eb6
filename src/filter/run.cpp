// The filter run: the memory plan of the prepare selector, the working
// buffers and canvases of the start selector, and the row loop of the
// continue selector. Every way out of a run frees what the run allocated and
// empties the row windows.
#include "run.h"

#include <stdint.h>
#include <string.h>

#include "../dialog/dialogs.h"
#include "../dialog/main_dialog.h"
#include "../persistence/remembered_paths.h"
#include "../persistence/settings_file.h"
#include "../pictures/picture_canvases.h"
#include "../platform/clock.h"
#include "../shading/render_setup.h"
#include "../surface/edge_stamping.h"
#include "../surface/row_passes.h"
#include "../core/host_procs.h"
#include "../core/own_memory.h"
#include "../core/random.h"
#include "../core/run_workers.h"
#include "run_pictures.h"
#include "script_params.h"
#include "../core/settings.h"
#include "settings_start.h"

namespace {

// Result codes of the run besides the host's own.
const int16 kRunStoppedCode = 1;  // message shown, or the user aborted

const Rect kEmptyRect = {0, 0, 0, 0};

// Sizes are computed in 64 bits; a buffer that does not fit a 32-bit size
// cannot be asked for and counts as refused.
int32 SizeOrRefused(int64_t bytes) {
    return bytes > INT32_MAX ? -1 : (int32)bytes;
}

bool HostBuffersUsable(const FilterRecord* record) {
    const BufferProcs* procs = record->bufferProcs;
    return procs != nullptr && procs->allocateProc != nullptr && procs->lockProc != nullptr &&
           procs->freeProc != nullptr;
}

// One working buffer: the host's buffer procedures first, then own memory.
void AllocateOneBuffer(FilterGlobals* g, int index) {
    FilterRecord* record = g->filterRecord;
    RunBuffer* buffer = &g->buffers[index];
    int32 size = g->bufferSizes[index];
    memset(buffer, 0, sizeof(*buffer));
    if (size < 0) return;
    buffer->size = size;
    if (HostBuffersUsable(record)) {
        BufferID id = nullptr;
        if (record->bufferProcs->allocateProc(size, &id) == noErr && id != nullptr) {
            Ptr data = record->bufferProcs->lockProc(id, true);
            if (data != nullptr) {
                // Host buffers arrive uncleared; both sources start alike.
                memset(data, 0, (size_t)size);
                buffer->data = data;
                buffer->id = id;
                buffer->fromHost = 1;
                return;
            }
            record->bufferProcs->freeProc(id);
        }
    }
    buffer->data = AllocateOwnMemory(size);
}

void FreeOneBuffer(FilterGlobals* g, int index) {
    FilterRecord* record = g->filterRecord;
    RunBuffer* buffer = &g->buffers[index];
    if (buffer->data != nullptr) {
        if (buffer->fromHost) {
            if (record->bufferProcs != nullptr) {
                if (record->bufferProcs->unlockProc != nullptr) record->bufferProcs->unlockProc(buffer->id);
                if (record->bufferProcs->freeProc != nullptr) record->bufferProcs->freeProc(buffer->id);
            }
        } else {
            FreeOwnMemory(buffer->data);
        }
    }
    buffer->data = nullptr;
    buffer->id = nullptr;
    buffer->fromHost = 0;
}

// The end of a run on any path: nothing allocated stays, no pixels wanted.
void EndRun(FilterGlobals* g) {
    FreeRunResources(g);
    ClearRowWindows(g);
}

// The first row windows of the real run, after the set-up at full size.
void BeginRendering(FilterGlobals* g) {
    PlanRun(g, g->filterRecord->filterRect, 1);
    RenderSetUp(g);
    g->maskOnly = 1;
    SetRowWindows(g);
    if (AdvanceStateAvailable(g)) {
        SetResult(g, g->filterRecord->advanceState());
        // The host ends the filter after an error without calling again.
        if (Result(g) != noErr) EndRun(g);
    }
}

}  // namespace

void SizeBuffers(FilterGlobals* g) {
    const int64_t sizes[kRunBufferCount] = {
        4 * (int64_t)g->columnEntries,
        2 * (int64_t)g->fieldStride * (int64_t)g->fieldRows,
        kConeStorageBytes,
        kConeStorageBytes,
        kPixelBufferBytes,
        kPixelBufferBytes,
    };
    int64_t space = 1000;
    for (int i = 0; i < kRunBufferCount; ++i) {
        g->bufferSizes[i] = SizeOrRefused(sizes[i]);
        space += sizes[i];
    }
    g->filterRecord->bufferSpace = SizeOrRefused(space) < 0 ? INT32_MAX : (int32)space;
}

void AllocateBuffers(FilterGlobals* g) {
    for (int i = 0; i < kRunBufferCount; ++i) AllocateOneBuffer(g, i);
    // The pixel buffers are checked by the start selector, with a message.
    for (int i = 0; i < kEnvironmentBuffer; ++i) {
        if (g->buffers[i].data == nullptr) {
            FreeRunResources(g);
            SetResult(g, kBuffersRefusedCode);
            return;
        }
    }
}

void FreeRunResources(FilterGlobals* g) {
    DropStampBacklog(g);
    EndRunWorkers(g);
    DeleteCanvases(g);
    for (int i = 0; i < kRunBufferCount; ++i) FreeOneBuffer(g, i);
}

void ClearRowWindows(FilterGlobals* g) {
    FilterRecord* record = g->filterRecord;
    record->inRect = kEmptyRect;
    record->outRect = kEmptyRect;
    record->maskRect = kEmptyRect;
}

void SetRowWindows(FilterGlobals* g) {
    FilterRecord* record = g->filterRecord;
    const Rect f = record->filterRect;
    PlanRun(g, f, 1);
    const int32 n = g->nextRow;

    // One row of input and output.
    Rect row = f;
    row.top = (int16)(f.top + (n > 0 ? n : 0));
    row.bottom = (int16)(row.top + 1);
    record->inRect = row;
    record->outRect = row;

    // Mask rows n - 2 .. n + 1, cut to the filter rectangle, never empty.
    if (record->haveMask) {
        int32 top = f.top + n - 2;
        int32 bottom = f.top + n + 2;
        if (top < f.top) top = f.top;
        if (bottom > f.bottom) bottom = f.bottom;
        if (bottom <= top) bottom = top + 1;
        Rect mask = f;
        mask.top = (int16)top;
        mask.bottom = (int16)bottom;
        record->maskRect = mask;
    }

    if (g->maskOnly == 1) {
        // The mask passes need no pixels; one input pixel keeps hosts happy.
        record->inRect.right = (int16)(record->inRect.left + 1);
        record->outRect = kEmptyRect;
    } else {
        record->maskRect = kEmptyRect;
    }

    record->inLoPlane = record->outLoPlane = 0;
    record->inHiPlane = record->outHiPlane = (int16)(record->planes - 1);
    record->inputRate = 65536;
    if (record->haveMask) record->maskRate = 65536;
    record->inputPadding = -1;
    record->outputPadding = -1;
    if (record->haveMask) record->maskPadding = -1;

    g->maskTop = record->maskRect.top - f.top;
    g->maskBottom = record->maskRect.bottom - f.top;
}

void PrepareRun(FilterGlobals* g) {
    FilterRecord* record = g->filterRecord;
    record->bufferSpace = 0;
    EnsureSettings(g);
    if (Result(g) == memFullErr) return;
    // One input row, one output row and one mask row of the rectangle.
    int32 w = record->filterRect.right - record->filterRect.left;
    record->maxSpace = 2 * w * record->planes + w;
    PlanRun(g, record->filterRect, 1);
    SizeBuffers(g);
}

void StartRun(FilterGlobals* g) {
    FilterRecord* record = g->filterRecord;
    SeedRandom(g, CurrentTimeSeconds());
    EnsureSettings(g);
    FilterSettings* s = Settings(g);
    if (Result(g) != noErr || s == nullptr) {
        if (Result(g) == noErr) SetResult(g, memFullErr);
        ClearRowWindows(g);
        return;
    }
    s->previewAvailable = (record->advanceState != nullptr && record->displayPixels != nullptr) ? 1 : 0;
    ReadScriptParameters(g);

    AllocateBuffers(g);
    if (Result(g) != noErr) {
        EndRun(g);
        return;
    }

    if (s->textureCanvas == 0) MakeTextureCanvas(g);
    if (s->environmentCanvas == 0) MakeEnvironmentCanvas(g);
    if (s->textureCanvas == 0 || s->environmentCanvas == 0 || EnvironmentPixels(g) == nullptr ||
        TexturePixels(g) == nullptr) {
        ReportNotEnoughMemory();
        SetResult(g, kRunStoppedCode);
        EndRun(g);
        return;
    }

    if (s->showDialog != 0) {
        RunMainDialog(g);
        s->showDialog = 0;
        if (Result(g) != noErr) {
            EndRun(g);
            return;
        }
        WriteSettingsFile(g, CachedSettingsPath());
        WriteRememberedPictures(g);
    }

    s->previewMode = 0;
    BeginRendering(g);
}

void ContinueRun(FilterGlobals* g) {
    for (;;) {
        // A finished machine is not stepped again.
        if (!g->running) {
            EndRun(g);
            return;
        }
        StepRowPasses(g);
        if (Result(g) != noErr) {
            EndRun(g);
            return;
        }
        if (g->internalPass) continue;
        SetRowWindows(g);
        if (!g->running) {
            EndRun(g);
            return;
        }
        // Without advanceState the host serves the windows and calls again.
        if (!AdvanceStateAvailable(g)) return;
        SetResult(g, g->filterRecord->advanceState());
        if (Result(g) != noErr) {
            // The host ends the filter after an error without calling again.
            EndRun(g);
            return;
        }
    }
}
