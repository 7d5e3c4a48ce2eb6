// Preview geometry: the display area inside the preview control, the factor
// at which the whole filter rectangle fits it, and the view's offsets kept
// within the image when panning or zooming.
#include "../core/rects.h"
#include "../core/settings.h"
#include "preview.h"

int32 PreparePreviewArea(FilterGlobals* g, Rect controlRect) {
    const Rect f = g->filterRecord->filterRect;
    const int32 w = RectWidth(f);
    const int32 h = RectHeight(f);
    Rect area = controlRect;
    InsetRectBy(&area, 2, 2);
    // An image smaller than the area is shown at its own size.
    if (RectHeight(area) > h) area.bottom = (int16)(area.top + h);
    if (RectWidth(area) > w) area.right = (int16)(area.left + w);
    g->previewRect = area;
    const int32 pw = RectWidth(area);
    const int32 ph = RectHeight(area);
    // A control with no room left inside its frame shows the image at 1:1.
    if (pw < 1 || ph < 1) return 1;
    const int32 fitWide = (w + pw - 1) / pw;
    const int32 fitHigh = (h + ph - 1) / ph;
    return fitWide > fitHigh ? fitWide : fitHigh;
}

void ClampPreviewPan(FilterGlobals* g, int32 scale) {
    FilterSettings* s = Settings(g);
    if (s->previewLeft < 0) s->previewLeft = 0;
    if (s->previewTop < 0) s->previewTop = 0;
    Rect reduced = g->filterRecord->filterRect;
    ScaleRectInverse(&reduced, (int16)scale);
    int32 maxLeft = (RectWidth(reduced) - RectWidth(g->previewRect)) * scale;
    int32 maxTop = (RectHeight(reduced) - RectHeight(g->previewRect)) * scale;
    if (maxLeft < 0) maxLeft = 0;
    if (maxTop < 0) maxTop = 0;
    if (s->previewLeft > maxLeft) s->previewLeft = maxLeft;
    if (s->previewTop > maxTop) s->previewTop = maxTop;
}

void KeepPreviewCentre(FilterGlobals* g, int32 fromScale, int32 toScale) {
    FilterSettings* s = Settings(g);
    const FilterRecord* record = g->filterRecord;
    // The image point at the centre of the current view.
    Rect view = record->inRect;
    ScaleRect(&view, (int16)fromScale);
    const int32 cx = (view.left + view.right) / 2;
    const int32 cy = (view.top + view.bottom) / 2;
    // The area at the new factor, in image pixels, centred on that point.
    Rect area = g->previewRect;
    OffsetRectBy(&area, (int16)-area.left, (int16)-area.top);
    ScaleRect(&area, (int16)toScale);
    const int32 px = (area.left + area.right) / 2;
    const int32 py = (area.top + area.bottom) / 2;
    OffsetRectBy(&area, (int16)(cx - px), (int16)(cy - py));
    s->previewLeft = area.left - record->filterRect.left;
    s->previewTop = area.top - record->filterRect.top;
    ClampPreviewPan(g, toScale);
}
