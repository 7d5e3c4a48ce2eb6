/*
 * Pans a texture that repeats in both directions and works out which blocks of it fill the square
 * well. TextureWellStep turns pointer movement into new offsets through PannedOffset, and
 * TextureWellPieces splits the view wherever it crosses the texture's edge. Offsets must be within
 * the period before they are split.
 */
#include "texture_well_math.h"

#include <stdint.h>

namespace {

// A press's first step finds this in the horizontal of lastMousePoint.
enum { kFirstStepMark = -999 };

WellPiece Piece(int32 sourceLeft, int32 sourceTop, int32 destLeft, int32 destTop, int32 width, int32 height) {
    WellPiece p = {sourceLeft, sourceTop, destLeft, destTop, width, height};
    return p;
}

int32 Limit(int32 v, int32 lo, int32 hi) {
    return v < lo ? lo : v > hi ? hi : v;
}

}  // namespace

// With a side of 64, width 200 and offsetX 180, 20 columns come from the right edge and the other
// 44 from column 0, drawn at 20. Each axis wraps once at most, so the texture must be at least as
// large as the well.
int32 TextureWellPieces(int32 offsetX, int32 offsetY, int32 width, int32 height, WellPiece pieces[4]) {
    const bool beyondRight = offsetX + kWellSide > width;
    const bool beyondBottom = offsetY + kWellSide > height;
    const int32 aw = width - offsetX, ah = height - offsetY;
    if (!beyondRight && !beyondBottom) {
        pieces[0] = Piece(offsetX, offsetY, 0, 0, kWellSide, kWellSide);
        return 1;
    }
    if (beyondRight && !beyondBottom) {
        pieces[0] = Piece(offsetX, offsetY, 0, 0, aw, kWellSide);
        pieces[1] = Piece(0, offsetY, aw, 0, kWellSide - aw, kWellSide);
        return 2;
    }
    if (!beyondRight) {
        pieces[0] = Piece(offsetX, offsetY, 0, 0, kWellSide, ah);
        pieces[1] = Piece(offsetX, 0, 0, ah, kWellSide, kWellSide - ah);
        return 2;
    }
    pieces[0] = Piece(offsetX, offsetY, 0, 0, aw, ah);
    pieces[1] = Piece(0, offsetY, aw, 0, kWellSide - aw, ah);
    pieces[2] = Piece(offsetX, 0, 0, ah, aw, kWellSide - ah);
    pieces[3] = Piece(0, 0, aw, ah, kWellSide - aw, kWellSide - ah);
    return 4;
}

// Dragging right lowers the offset, so the picture follows the pointer: offset 10, delta 30 and
// period 200 give 180.
int32 PannedOffset(int32 offset, int32 delta, int32 period) {
    if (period < 1) return 0;
    // In 64 bits, and a remainder that is never negative, so that an offset
    // outside 0..period - 1 (from a settings file) is brought back in range.
    const int64_t r = ((int64_t)offset + period - Limit(delta, -period, period)) % period;
    return (int32)(r < 0 ? r + period : r);
}

bool TextureWellStep(FilterSettings* s, Point p) {
    s->mousePoint = p;
    const int32 dx = s->mousePoint.h - s->lastMousePoint.h;
    const int32 dy = s->mousePoint.v - s->lastMousePoint.v;
    bool panned = false;
    // On a press's first step the last point holds the mark, not a position, so the step only
    // records where the pointer is.
    if ((dx != 0 || dy != 0) && s->lastMousePoint.h != kFirstStepMark) {
        s->dragMoved = 1;
        s->textureOffsetX = PannedOffset(s->textureOffsetX, dx, s->textureWidth);
        s->textureOffsetY = PannedOffset(s->textureOffsetY, dy, s->textureHeight);
        panned = true;
    }
    s->lastMousePoint = s->mousePoint;
    return panned;
}
