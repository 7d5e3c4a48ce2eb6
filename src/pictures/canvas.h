// A picture canvas: a plain in-memory RGB image, 3 bytes per pixel, rows top
// to bottom. The settings record holds canvases as handle values.
#pragma once
#include "../core/pi_types.h"

struct Canvas {
    int32 width;
    int32 height;
    uint8* pixels;
};

struct RGBPixel {
    uint8 red, green, blue;
};

Canvas* NewCanvas(int32 width, int32 height);  // black; null when out of memory
void DeleteCanvas(Canvas* c);
inline Canvas* CanvasFromHandle(intptr_t h) {
    return (Canvas*)h;
}
RGBPixel GetCanvasPixel(const Canvas* c, int32 x, int32 y);    // black outside
void SetCanvasPixel(Canvas* c, int32 x, int32 y, RGBPixel p);  // ignored outside
