// One step of dragging the preview: the view follows the pointer, and the
// unfiltered proxy is shown over a checkerboard where the selection is thin,
// so that moving stays quick; the dialog renders again when the drag ends.
#include "../core/settings.h"
#include "../platform/cursors.h"
#include "../shading/composition.h"
#include "../surface/edge_stamping.h"
#include "preview.h"

namespace {

// The proxy's input over the checkerboard, by selection coverage, into its
// output buffer, for RGB and greyscale images; other plane counts keep the
// output the host gave. Nothing is written without the buffers to read.
void ShowUnfilteredProxy(FilterGlobals* g) {
    const FilterRecord* record = g->filterRecord;
    const int32 planes = record->planes;
    g->maskTop = 0;
    g->maskBottom = g->lastRow;
    if (planes != 1 && planes != 3) return;
    if (record->inData == nullptr || record->outData == nullptr) return;
    if (record->haveMask && record->maskData == nullptr) return;
    const int32 inStep = record->inHiPlane - record->inLoPlane + 1;
    for (int32 r = 0; r < g->renderHeight; ++r) {
        const uint8* in = (const uint8*)record->inData + (intptr_t)r * record->inRowBytes;
        uint8* out = (uint8*)record->outData + (intptr_t)r * record->outRowBytes;
        for (int32 x = 0; x < g->renderWidth; ++x, in += inStep, out += planes) {
            const int32 a = MaskValue(g, x, r);
            const int32 c = CheckerValue(x, r);
            for (int32 k = 0; k < planes; ++k) out[k] = (uint8)((in[k] * a + c * (255 - a)) >> 8);
        }
    }
}

}  // namespace

bool DragPreviewStep(FilterGlobals* g, Point point) {
    FilterSettings* s = Settings(g);
    s->mousePoint = point;
    const int16 dh = (int16)((s->mousePoint.h - s->lastMousePoint.h) * s->previewScale);
    const int16 dv = (int16)((s->mousePoint.v - s->lastMousePoint.v) * s->previewScale);
    if (dh == 0 && dv == 0) {
        s->lastMousePoint = s->mousePoint;
        return false;
    }
    // The image follows the pointer.
    s->previewLeft -= dh;
    s->previewTop -= dv;
    ClampPreviewPan(g, s->previewScale);
    RequestPreviewProxy(g, s->previewScale);
    ShowClosedHandCursor();
    if (s->previewMode) ShowUnfilteredProxy(g);
    s->lastMousePoint = s->mousePoint;
    // The output buffer is drawn whatever it holds; a host that gave none
    // has nothing to draw.
    return s->previewAvailable != 0 && g->filterRecord->outData != nullptr;
}
