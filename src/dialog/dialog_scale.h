// The dialog's scale: every length of its 96 dots-per-inch layout (client
// size, control rectangles, offsets, art, fonts) scaled to the dots per inch
// of the dialog's window. At 96 every length is its own.
#pragma once
#include "../core/pi_types.h"

enum { kBaseDpi = 96, kLowestDpi = 96, kHighestDpi = 480 };

// The dots per inch of the open dialog (kBaseDpi when none is open).
extern int32 DialogDpi;

// The window's dots per inch as the dialog uses it: values below 96 (or
// none) count as 96, values above 480 as 480.
int32 UsableDpi(int32 dpi);
// A 96 dpi length at dpi, rounded to the nearest pixel (halves away from 0).
int32 ScaleLength(int32 length96, int32 dpi);
// The same at the open dialog's dpi.
inline int32 Px(int32 length96) {
    return ScaleLength(length96, DialogDpi);
}
// The width of the dialog's lines: 1 pixel up to 191 dpi, 2 from 192 on.
int32 LineWidth(int32 dpi);
// Which drawing of the art to start from: 0 for 1x, 1 for 1.5x, 2 for 2x,
// the nearest to dpi.
int32 ArtVariant(int32 dpi);
// The resource number of a piece of art's drawing for variant (1x numbers
// are the art's own; 1.5x adds 1000, 2x adds 2000).
int32 ArtResource(int32 resourceId, int32 variant);
