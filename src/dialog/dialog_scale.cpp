// The dialog's scale arithmetic, free of any window system.
#include "dialog_scale.h"

int32 DialogDpi = kBaseDpi;

int32 UsableDpi(int32 dpi) {
    if (dpi < kLowestDpi) return kLowestDpi;
    if (dpi > kHighestDpi) return kHighestDpi;
    return dpi;
}

int32 ScaleLength(int32 length96, int32 dpi) {
    if (length96 < 0) return -ScaleLength(-length96, dpi);
    return (length96 * dpi + kBaseDpi / 2) / kBaseDpi;
}

int32 LineWidth(int32 dpi) {
    return dpi < 2 * kBaseDpi ? 1 : dpi / kBaseDpi;
}

int32 ArtVariant(int32 dpi) {
    // Half way between the drawings' own dpi: 120 and 168.
    if (dpi < 120) return 0;
    if (dpi < 168) return 1;
    return 2;
}

int32 ArtResource(int32 resourceId, int32 variant) {
    return resourceId + 1000 * variant;
}
