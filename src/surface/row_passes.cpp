// The row-pass machine. Each step does one row of one pass and says what the
// next step needs: the passes that read the selection ask the host for mask
// rows, the passes over the height field alone run without the host, and the
// shading pass asks for one input and one output row.
#include "row_passes.h"

#include "../core/host_procs.h"
#include "../shading/shade_row.h"
#include "edge_fill.h"
#include "edge_stamping.h"
#include "field_passes.h"
#include "texture_relief.h"

void ResetRowPasses(FilterGlobals* g) {
    g->passState = 0;
    g->nextRow = -1;
    g->running = 1;
    g->internalPass = 0;
    g->progressDone = 0;
    if (g->surfacePassesEnabled == 0) StartShading(g);
}

void StartShading(FilterGlobals* g) {
    g->nextRow = 0;
    g->passState = 5;
    g->internalPass = 0;
    g->maskOnly = 0;
    StartShadingPass(g);
}

void StepRowPasses(FilterGlobals* g) {
    ReportProgress(g, g->progressDone, g->progressTotal);
    g->progressDone += 1;
    g->currentRow = g->nextRow;
    const int32 h = g->renderHeight;
    const int32 row = g->currentRow;
    // The passes over the field alone go row by row, or whole and split.
    const int32 bands = g->passState == 70 || g->passState == 2 || g->passState == 4 ? FieldPassBands(g) : 1;

    switch (g->passState) {
        case 0:  // edge stamping over image rows -1 .. H
            StampEdgeRow(g, row);
            if (g->nextRow == h) {
                g->nextRow = 0;
                g->passState = 1;
                g->internalPass = 0;
                g->maskOnly = 1;
            } else {
                g->nextRow += 1;
            }
            break;
        case 1:  // edge fill over field rows 0 .. H + 1
            SetEdgeRow(g, row);
            if (g->nextRow == h + 1) {
                g->nextRow = 0;
                g->passState = 70;
                g->internalPass = 1;
            } else {
                g->nextRow += 1;
            }
            break;
        case 70:  // smoothing downward, field rows 0 .. H
            // A split pass is done whole in its first step.
            if (bands == 1) {
                SmoothRowDown(g, row);
            } else if (row == 0) {
                SmoothFieldDown(g, bands);
            }
            if (g->nextRow == h) {
                // The upward pass starts on the row just smoothed.
                g->passState = 2;
                g->internalPass = 1;
                g->maskOnly = 0;
            } else {
                g->nextRow += 1;
            }
            break;
        case 2:  // smoothing upward, field rows H .. 0
            if (bands == 1) {
                SmoothRowUp(g, row);
            } else if (row == h) {
                SmoothFieldUp(g, bands);
            }
            if (g->nextRow == 0) {
                g->passState = 4;
                g->internalPass = 1;
                BuildTextureColumns(g);
            } else {
                g->nextRow -= 1;
            }
            break;
        case 4:  // profile mapping and texture relief, field rows 0 .. H
            if (bands == 1) {
                ProfileRow(g, row);
                TextureRow(g, row);
            } else if (row == 0) {
                ProfileAndTextureField(g, bands);
            }
            if (g->nextRow != h) {
                g->nextRow += 1;
            } else {
                StartShading(g);
            }
            break;
        case 5:  // shading, image rows 0 .. H - 1
            ShadeRow(g, row);
            if (g->nextRow == h - 1) {
                g->running = 0;
                g->internalPass = 0;
                g->nextRow = 0;
            } else {
                g->nextRow += 1;
            }
            break;
        default:  // not a pass of this machine: nothing more to do
            g->running = 0;
            g->internalPass = 0;
            break;
    }
    // The bar ends full: the last step is reported done.
    if (!g->running) ReportProgress(g, g->progressDone, g->progressTotal);

    if (TestAbort(g)) SetResult(g, 1);
}
