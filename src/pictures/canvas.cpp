/*
 * Owns the memory of canvases and gives bounds-checked access to their pixels, kept as red, green,
 * blue bytes row after row.
 */
#include "canvas.h"

#include <stdlib.h>

Canvas* NewCanvas(int32 width, int32 height) {
    if (width <= 0 || height <= 0) return nullptr;
    Canvas* c = (Canvas*)calloc(1, sizeof(Canvas));
    if (c == nullptr) return nullptr;
    // Widening to size_t before multiplying avoids int32 overflow; calloc's zeroes make the canvas
    // black.
    c->pixels = (uint8*)calloc((size_t)width * (size_t)height, 3);
    if (c->pixels == nullptr) {
        free(c);
        return nullptr;
    }
    c->width = width;
    c->height = height;
    return c;
}

// Null is accepted, so LoadEnvironmentPicture can pass on a failed load's result.
void DeleteCanvas(Canvas* c) {
    if (c == nullptr) return;
    free(c->pixels);
    free(c);
}

RGBPixel GetCanvasPixel(const Canvas* c, int32 x, int32 y) {
    if (c == nullptr || x < 0 || y < 0 || x >= c->width || y >= c->height) return RGBPixel{0, 0, 0};
    const uint8* p = c->pixels + ((size_t)y * (size_t)c->width + (size_t)x) * 3;
    return RGBPixel{p[0], p[1], p[2]};
}

void SetCanvasPixel(Canvas* c, int32 x, int32 y, RGBPixel v) {
    if (c == nullptr || x < 0 || y < 0 || x >= c->width || y >= c->height) return;
    // In a canvas 128 wide, pixel (2, 1) starts at byte (1 * 128 + 2) * 3 = 390.
    uint8* p = c->pixels + ((size_t)y * (size_t)c->width + (size_t)x) * 3;
    p[0] = v.red;
    p[1] = v.green;
    p[2] = v.blue;
}
