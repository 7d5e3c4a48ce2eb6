// The arithmetic of the texture well, free of any window system: the pieces
// in which a 64 x 64 window onto a repeating texture is copied, and the
// panning of the window origin by a pointer move.
#pragma once
#include "../core/settings.h"

enum { kWellSide = 64 };

// One copy: a width x height block from (sourceLeft, sourceTop) of the
// canvas to (destLeft, destTop) within the well.
struct WellPiece {
    int32 sourceLeft, sourceTop;
    int32 destLeft, destTop;
    int32 width, height;
};

// The window at (offsetX, offsetY) onto a texture repeating with period
// width x height, split where it crosses the period: one, two or four
// pieces, written to pieces; returns their count.
int32 TextureWellPieces(int32 offsetX, int32 offsetY, int32 width, int32 height, WellPiece pieces[4]);

// The window origin after the pointer moved by delta: the texture follows
// the pointer, a move longer than the period counts as one period. A period
// below 1 (a damaged settings record) gives 0.
int32 PannedOffset(int32 offset, int32 delta, int32 period);

// One tracking step of a press in the texture well at pointer p: records the
// pointer; on a move after the press's first step marks the press as a drag
// and pans the offsets. Returns true when the offsets were panned (the well
// needs drawing).
bool TextureWellStep(FilterSettings* s, Point p);
