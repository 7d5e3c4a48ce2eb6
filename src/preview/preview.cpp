// Placeholder bodies until the preview is rendered.
#include "preview.h"

int32 PreparePreviewArea(FilterGlobals*, Rect) {
    // A factor of 1 means no reduction; previewRect keeps whatever value it had.
    return 1;
}
void RequestPreviewProxy(FilterGlobals*, int32) {}
void RenderPreview(FilterGlobals*) {}
void ClampPreviewPan(FilterGlobals*, int32) {}
void KeepPreviewCentre(FilterGlobals*, int32, int32) {}
bool DragPreviewStep(FilterGlobals*, Point) {
    // False tells the dialog that it has nothing to draw.
    return false;
}
void DescribePreviewPixels(FilterGlobals*, PSPixelMap*) {}
