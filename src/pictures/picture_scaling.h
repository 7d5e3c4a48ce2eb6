// Scaling a whole picture to a fixed size with the module's own integer
// arithmetic, so every build gives the same pixels: area averaging along a
// side that shrinks, linear interpolation along a side that grows.
#pragma once
#include "canvas.h"

// Scales src to exactly width x height and draws it with its top-left corner
// at (0, 0) of dst (clipped to dst). False when memory runs out.
bool DrawScaledPicture(const Canvas* src, Canvas* dst, int32 width, int32 height);
