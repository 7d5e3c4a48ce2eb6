// Rectangle helpers. Rectangles are top, left, bottom, right with bottom and
// right exclusive; points are (vertical, horizontal).
#pragma once
#include "pi_types.h"

void SetRectLTRB(Rect* r, int16 left, int16 top, int16 right, int16 bottom);
void OffsetRectBy(Rect* r, int16 dh, int16 dv);
void InsetRectBy(Rect* r, int16 dh, int16 dv);
bool PointInRect(Point p, const Rect* r);
void ScaleRect(Rect* r, int16 factor);         // multiplies every side
void ScaleRectInverse(Rect* r, int16 factor);  // divides every side, truncating
inline int32 RectWidth(const Rect& r) {
    return (int32)r.right - r.left;
}
inline int32 RectHeight(const Rect& r) {
    return (int32)r.bottom - r.top;
}
