/*
 * Derives from the rectangle the sizes and strides that the row passes index by, so it must run
 * before them.
 */
#include "run_plan.h"

#include "../core/settings.h"

void PlanRun(FilterGlobals* g, Rect rect, int32 scale) {
    int32 w = rect.right - rect.left;
    int32 h = rect.bottom - rect.top;
    g->renderWidth = w;
    g->renderHeight = h;
    g->lastColumn = w - 1;
    g->lastRow = h - 1;
    g->fieldStride = w + 2;
    g->fieldRows = h + 2;
    g->columnEntries = (w + 4 > 3 * w + 2184) ? w + 4 : 3 * w + 2184;
    // The texture columns take 2 * w + 2 entries from here, ending at 3 * w + 2180, inside
    // columnEntries.
    g->textureColumnsStart = w + 2178;
    FilterSettings* s = Settings(g);
    if (s != nullptr) s->previewScale = scale;
}
