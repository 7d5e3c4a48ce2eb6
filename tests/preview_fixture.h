// The module's preview driven as the dialog drives it, over a host session
// that serves proxies: the prepare selector makes the global block, then the
// start selector's state before the dialog is set up by hand (buffers, the
// canvases the settings carry, preview mode), and the dialog's start steps
// are called in their order.
#pragma once
#include "core/random.h"
#include "filter/run.h"
#include "filter/run_pictures.h"
#include "pictures/picture_canvases.h"
#include "preview/preview.h"
#include "run_fixture.h"

namespace testhost {

// The preview control's client rectangle: 294 x 285 inside its 2-pixel frame.
const Rect kPreviewControl = {12, 372, 12 + 289, 372 + 298};
// The clock the start selector would have seeded the random generator with.
const uint32 kPreviewSeed = 1234;

struct PreviewFixture : RunFixture {
    FilterGlobals* g = nullptr;
    int16 result = 0;
    int32 startBuffers = 0;
    int32 startHandles = 0;

    // Prepares the record and the run state; false when the host refused.
    bool Start(const HostImage& image, const HostOptions& options) {
        if (PrepareHostRecord(session, image, options) != noErr) return false;
        if (CallHostSelector(session, filterSelectorPrepare) != noErr) return false;
        // The global block and the settings exist from here on.
        startBuffers = HostBuffersInUse(session);
        startHandles = HostHandlesInUse(session);
        g = Globals();
        if (g == nullptr) return false;
        g->result = &result;
        g->filterRecord = HostRecord(session);
        FilterSettings* s = Settings();
        const FilterRecord* record = HostRecord(session);
        s->previewAvailable = (record->advanceState != nullptr && record->displayPixels != nullptr) ? 1 : 0;
        AllocateBuffers(g);
        // Canvases the settings do not carry are made as the start selector
        // makes them, from a fixed clock.
        SeedRandom(g, kPreviewSeed);
        if (s->textureCanvas == 0) MakeTextureCanvas(g);
        if (s->environmentCanvas == 0) MakeEnvironmentCanvas(g);
        s->previewMode = 1;
        g->surfacePassesEnabled = 1;
        return result == noErr;
    }

    // The dialog's start: fit the filter rectangle, ask for the proxy at the
    // fit factor, then again at the view's own scale.
    int32 OpenView() {
        FilterSettings* s = Settings();
        const int32 fit = PreparePreviewArea(g, kPreviewControl);
        RequestPreviewProxy(g, fit);
        g->fitScale = fit;
        s->previewScale = fit;
        s->previewLeft = 0;
        s->previewTop = 0;
        RequestPreviewProxy(g, s->previewScale);
        return fit;
    }

    // Has the host draw the proxy's output buffer, as the dialog does.
    OSErr Display() {
        PSPixelMap map;
        DescribePreviewPixels(g, &map);
        FilterRecord* record = HostRecord(session);
        return record->displayPixels(&map, &map.bounds, 0, 0, nullptr);
    }

    // The end of the run after the dialog: nothing the run allocated stays.
    void Finish() {
        if (g == nullptr) return;
        FreeRunResources(g);
        ClearRowWindows(g);
        g = nullptr;
    }
    ~PreviewFixture() { Finish(); }
};

}  // namespace testhost
