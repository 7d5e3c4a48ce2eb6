// The proxy: the view of the filter rectangle at a reduction factor, asked
// of the host as input, output and mask windows in reduced coordinates, and
// the pixel map that hands its output buffer back to the host for display.
#include "../core/rects.h"
#include "../core/host_procs.h"
#include "../surface/run_plan.h"
#include "../core/settings.h"
#include "preview.h"

namespace {

// The view's window: the filter rectangle moved by the view's offsets, cut
// to the filter rectangle, reduced, and no larger than the display area.
Rect ViewWindow(FilterGlobals* g, int32 scale) {
    const FilterSettings* s = Settings(g);
    const Rect f = g->filterRecord->filterRect;
    Rect r = f;
    OffsetRectBy(&r, (int16)s->previewLeft, (int16)s->previewTop);
    auto cut = [](int16 v, int16 lo, int16 hi) { return v < lo ? lo : (v > hi ? hi : v); };
    r.top = cut(r.top, f.top, f.bottom);
    r.bottom = cut(r.bottom, f.top, f.bottom);
    r.left = cut(r.left, f.left, f.right);
    r.right = cut(r.right, f.left, f.right);
    ScaleRectInverse(&r, (int16)scale);
    if (RectHeight(r) > RectHeight(g->previewRect)) r.bottom = (int16)(r.top + RectHeight(g->previewRect));
    if (RectWidth(r) > RectWidth(g->previewRect)) r.right = (int16)(r.left + RectWidth(g->previewRect));
    return r;
}

}  // namespace

void RequestPreviewProxy(FilterGlobals* g, int32 scale) {
    FilterRecord* record = g->filterRecord;
    const Rect f = record->filterRect;
    record->inRect = ViewWindow(g, scale);
    record->outRect = ViewWindow(g, scale);
    record->inLoPlane = record->outLoPlane = 0;
    record->outHiPlane = (int16)(record->planes - 1);
    record->inHiPlane = record->outHiPlane;
    if (record->haveMask) record->maskRect = ViewWindow(g, scale);
    record->inputRate = scale * 65536;
    if (record->haveMask) record->maskRate = scale * 65536;
    record->inputPadding = -1;
    record->outputPadding = -1;
    if (record->haveMask) record->maskPadding = -1;
    g->maskTop = record->maskRect.top - f.top;
    g->maskBottom = record->maskRect.bottom - f.top;
    if (AdvanceStateAvailable(g)) SetResult(g, record->advanceState());
    PlanRun(g, record->inRect, scale);
}

void DescribePreviewPixels(FilterGlobals* g, PSPixelMap* map) {
    const FilterRecord* record = g->filterRecord;
    const Rect& out = record->outRect;
    *map = PSPixelMap{};
    map->version = 1;
    map->bounds = VRect{out.top, out.left, out.bottom, out.right};
    map->imageMode = record->imageMode;
    map->rowBytes = record->outRowBytes;
    map->colBytes = record->outHiPlane - record->outLoPlane + 1;
    map->planeBytes = 1;
    map->baseAddr = record->outData;
    map->mat = nullptr;
    map->masks = nullptr;
}
