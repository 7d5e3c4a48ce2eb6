// The dialog's preview: the effect rendered over a reduced proxy of the image
// that the host samples into its buffers, and the view's zoom and panning.
#pragma once
#include "../core/globals.h"

// Sets previewRect from the preview control's client rectangle (dialog client
// pixels) and returns the factor at which the filter rectangle fits it.
int32 PreparePreviewArea(FilterGlobals* g, Rect controlRect);
// Asks the host for the proxy at reduction factor scale for the current view.
void RequestPreviewProxy(FilterGlobals* g, int32 scale);
// Renders the current settings into the proxy's output buffer.
void RenderPreview(FilterGlobals* g);
// Keeps previewLeft and previewTop within the image at factor scale.
void ClampPreviewPan(FilterGlobals* g, int32 scale);
// Moves the view so the image point at its centre stays there from factor
// fromScale to toScale.
void KeepPreviewCentre(FilterGlobals* g, int32 fromScale, int32 toScale);
// One mouse-move step of a preview drag (point in dialog client pixels).
// Returns true when the view moved, previewAvailable is set and the host gave
// an output buffer: the dialog should then draw it (DrawPreview without
// erasing). In preview mode the buffer then holds the unfiltered proxy over
// the checkerboard (RGB and greyscale images).
bool DragPreviewStep(FilterGlobals* g, Point point);

// The pixel map that describes the proxy's output buffer for displayPixels:
// version 1, bounds outRect, the image mode, one byte per plane.
void DescribePreviewPixels(FilterGlobals* g, PSPixelMap* map);
