// The preview render: the whole row-pass machine over the proxy the host
// holds in its buffers, with no window exchange in between. Without a way
// to draw pixels in the dialog the host gets a stop message instead.
#include "../dialog/dialogs.h"
#include "../core/settings.h"
#include "../platform/cursors.h"
#include "../platform/message_box.h"
#include "../shading/render_setup.h"
#include "../surface/row_passes.h"
#include "preview.h"

namespace {

const char kNoDisplayMessage[] =
    "This host cannot show the preview: it offers no way to draw pixels in the dialog. "
    "Click OK to work without the preview.";

}  // namespace

void RenderPreview(FilterGlobals* g) {
    const FilterRecord* record = g->filterRecord;
    ShowWaitCursor();
    // The host's mask buffer holds the mask of the whole proxy.
    g->maskTop = 0;
    g->maskBottom = g->lastRow;
    RenderSetUp(g);
    if (record->advanceState != nullptr && record->displayPixels != nullptr) {
        if (Result(g) != noErr) {
            g->running = 0;
            ReportNotEnoughMemory();
        } else {
            while (g->running && Result(g) == noErr) StepRowPasses(g);
        }
    } else if (record->displayPixels == nullptr) {
        ShowStopMessage(kNoDisplayMessage);
    }
    ShowArrowCursor();
}
