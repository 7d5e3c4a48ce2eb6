/*
 * Changes rectangles in place, one side at a time. Sums and products are cast back to 16 bits, so
 * the caller has to keep each result within int16.
 */
#include "rects.h"

void SetRectLTRB(Rect* r, int16 left, int16 top, int16 right, int16 bottom) {
    r->left = left;
    r->top = top;
    r->right = right;
    r->bottom = bottom;
}

void OffsetRectBy(Rect* r, int16 dh, int16 dv) {
    r->left = (int16)(r->left + dh);
    r->right = (int16)(r->right + dh);
    r->top = (int16)(r->top + dv);
    r->bottom = (int16)(r->bottom + dv);
}

void InsetRectBy(Rect* r, int16 dh, int16 dv) {
    r->left = (int16)(r->left + dh);
    r->right = (int16)(r->right - dh);
    r->top = (int16)(r->top + dv);
    r->bottom = (int16)(r->bottom - dv);
}

// Half-open on both axes: with sides 10 and 20, coordinate 10 is inside and 20 is not, so an empty
// or inverted rectangle contains no point.
bool PointInRect(Point p, const Rect* r) {
    return p.h >= r->left && p.h < r->right && p.v >= r->top && p.v < r->bottom;
}

void ScaleRect(Rect* r, int16 factor) {
    r->left = (int16)(r->left * factor);
    r->right = (int16)(r->right * factor);
    r->top = (int16)(r->top * factor);
    r->bottom = (int16)(r->bottom * factor);
}

void ScaleRectInverse(Rect* r, int16 factor) {
    // A zero factor leaves the rectangle as it was instead of dividing by zero.
    if (factor == 0) return;
    r->left = (int16)(r->left / factor);
    r->right = (int16)(r->right / factor);
    r->top = (int16)(r->top / factor);
    r->bottom = (int16)(r->bottom / factor);
}
