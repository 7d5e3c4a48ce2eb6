// The environment canvas (128 x 128: the 64 x 64 base picture and its
// reduced copies) and the texture canvas (256 x 256, grey levels) of a run.
#include "picture_canvases.h"

#include <string.h>

#include "bitmap_decoder.h"
#include "builtin_pictures.h"
#include "canvas.h"
#include "picture_scaling.h"

namespace {

enum {
    kEnvironmentSide = 128,
    kBaseSide = 64,
    kTextureSide = 256,
    kBuiltinEnvironment = 204,
    kBuiltinTexture = 207,
    kLoadFailed = 99,
};

Canvas* EnvironmentCanvas(FilterSettings* s) {
    return s ? CanvasFromHandle(s->environmentCanvas) : nullptr;
}
Canvas* TextureCanvas(FilterSettings* s) {
    return s ? CanvasFromHandle(s->textureCanvas) : nullptr;
}

// Draws src unscaled with its top-left corner at (0, 0) of dst, clipped.
void DrawUnscaled(Canvas* dst, const Canvas* src) {
    for (int32 y = 0; y < src->height && y < dst->height; ++y) {
        for (int32 x = 0; x < src->width && x < dst->width; ++x)
            SetCanvasPixel(dst, x, y, GetCanvasPixel(src, x, y));
    }
}

// Copies the rectangle of w x h pixels at (0, 0) of c to (dx, dy), clipped.
void CopyCornerTo(Canvas* c, int32 w, int32 h, int32 dx, int32 dy) {
    for (int32 y = 0; y < h; ++y) {
        for (int32 x = 0; x < w; ++x) SetCanvasPixel(c, dx + x, dy + y, GetCanvasPixel(c, x, y));
    }
}

// Draws a built-in picture unscaled at (0, 0). A built-in that is missing
// or unreadable leaves the canvas as it is.
void DrawBuiltin(Canvas* c, int id) {
    size_t size = 0;
    const uint8_t* dib = BuiltinPicture(id, &size);
    Canvas* picture = DecodeDib(dib, size);
    if (picture == nullptr) return;
    DrawUnscaled(c, picture);
    DeleteCanvas(picture);
}

// A new canvas of the given size, first filled with the built-in picture,
// or with the grey level fill when the built-in is missing.
Canvas* MakeCanvasFromBuiltin(int id, int32 side, uint8 fill) {
    Canvas* c = NewCanvas(side, side);
    if (c == nullptr) return nullptr;
    memset(c->pixels, fill, (size_t)side * (size_t)side * 3);
    DrawBuiltin(c, id);
    return c;
}

// The pixel that ends at (x, y) comes from (y, 63 - x): four-way swaps over
// the top-left 32 x 32 quarter of the base.
void TurnBaseQuarter(Canvas* c) {
    const int32 last = kBaseSide - 1;
    for (int32 y = 0; y < kBaseSide / 2; ++y) {
        for (int32 x = 0; x < kBaseSide / 2; ++x) {
            RGBPixel p0 = GetCanvasPixel(c, x, y);
            RGBPixel p1 = GetCanvasPixel(c, last - y, x);
            RGBPixel p2 = GetCanvasPixel(c, last - x, last - y);
            RGBPixel p3 = GetCanvasPixel(c, y, last - x);
            SetCanvasPixel(c, x, y, p3);
            SetCanvasPixel(c, last - y, x, p0);
            SetCanvasPixel(c, last - x, last - y, p1);
            SetCanvasPixel(c, y, last - x, p2);
        }
    }
}

RGBPixel Average(RGBPixel a, RGBPixel b) {
    return RGBPixel{(uint8)((a.red + b.red) >> 1), (uint8)((a.green + b.green) >> 1),
                    (uint8)((a.blue + b.blue) >> 1)};
}

}  // namespace

bool NewTextureCanvas(FilterGlobals* g) {
    FilterSettings* s = Settings(g);
    if (s == nullptr) return false;
    Canvas* c = MakeCanvasFromBuiltin(kBuiltinTexture, kTextureSide, 128);
    if (c == nullptr) return false;
    s->textureCanvas = (intptr_t)c;
    return true;
}

bool NewEnvironmentCanvas(FilterGlobals* g) {
    FilterSettings* s = Settings(g);
    if (s == nullptr) return false;
    // The canvas itself is black; the built-in landscape goes into the base.
    Canvas* c = NewCanvas(kEnvironmentSide, kEnvironmentSide);
    if (c == nullptr) return false;
    s->environmentCanvas = (intptr_t)c;
    DrawBuiltin(c, kBuiltinEnvironment);
    return true;
}

void DeleteCanvases(FilterGlobals* g) {
    FilterSettings* s = Settings(g);
    if (s == nullptr) return;
    DeleteCanvas(EnvironmentCanvas(s));
    s->environmentCanvas = 0;
    DeleteCanvas(TextureCanvas(s));
    s->textureCanvas = 0;
}

int32 LoadEnvironmentPicture(FilterGlobals* g, const char* path) {
    FilterSettings* s = Settings(g);
    if (s == nullptr) return kLoadFailed;
    Canvas* c = EnvironmentCanvas(s);
    int32 result = kLoadFailed;
    if (c != nullptr && path != nullptr && path[0] != '\0') {
        Canvas* picture = LoadPictureFile(path);
        if (picture != nullptr && DrawScaledPicture(picture, c, kBaseSide, kBaseSide)) result = 0;
        DeleteCanvas(picture);
    }
    BuildReducedCopies(g);
    s->environmentChanged = 1;
    return result;
}

int32 LoadTexturePicture(FilterGlobals* g, const char* path) {
    FilterSettings* s = Settings(g);
    Canvas* c = TextureCanvas(s);
    if (c == nullptr) return kLoadFailed;
    s->textureWidth = 64;
    s->textureHeight = 64;
    int32 result = kLoadFailed;
    Canvas* picture = LoadPictureFile(path);
    if (picture != nullptr) {
        s->textureWidth = picture->width > kTextureSide ? kTextureSide : picture->width;
        s->textureHeight = picture->height > kTextureSide ? kTextureSide : picture->height;
        DrawUnscaled(c, picture);
        DeleteCanvas(picture);
        result = 0;
    }
    // A picture smaller than 64 on a side is repeated down, then across,
    // until the copies reach 64; the size fields keep its own size.
    const int32 w = s->textureWidth, h = s->textureHeight;
    if (w < 64 || h < 64) {
        int32 y = h;
        do {
            CopyCornerTo(c, w, h, 0, y);
            y += h;
        } while (y < 64);
        int32 x = w;
        do {
            CopyCornerTo(c, w, 64, x, 0);
            x += w;
        } while (x < 64);
    }
    s->textureChanged = 1;
    return result;
}

void BuildReducedCopies(FilterGlobals* g) {
    FilterSettings* s = Settings(g);
    Canvas* c = EnvironmentCanvas(s);
    if (c == nullptr) return;
    s->environmentChanged = 1;
    // Across: each copy halves the width of the one to its left.
    int32 left = 0, width = kBaseSide;
    while (width > 1) {
        const int32 target = left + width;
        for (int32 y = 0; y < kBaseSide; ++y) {
            for (int32 k = 0; k < width / 2; ++k) {
                RGBPixel a = GetCanvasPixel(c, left + 2 * k, y), b = GetCanvasPixel(c, left + 2 * k + 1, y);
                SetCanvasPixel(c, target + k, y, Average(a, b));
            }
        }
        left = target;
        width /= 2;
    }
    // Down: each band halves the height of the band above, over all columns.
    int32 top = 0, height = kBaseSide;
    while (height > 1) {
        const int32 target = top + height;
        for (int32 x = 0; x < kEnvironmentSide; ++x) {
            for (int32 k = 0; k < height / 2; ++k) {
                RGBPixel a = GetCanvasPixel(c, x, top + 2 * k), b = GetCanvasPixel(c, x, top + 2 * k + 1);
                SetCanvasPixel(c, x, target + k, Average(a, b));
            }
        }
        top = target;
        height /= 2;
    }
}

void ApplyEnvironmentTurns(FilterGlobals* g) {
    FilterSettings* s = Settings(g);
    Canvas* c = EnvironmentCanvas(s);
    if (c == nullptr) return;
    if (s->environmentTurns >= 1 && s->environmentTurns <= 3) {
        for (int32 k = 0; k < s->environmentTurns; ++k) TurnBaseQuarter(c);
    }
    s->environmentChanged = 1;
    BuildReducedCopies(g);
}

void TurnEnvironmentOnce(FilterGlobals* g) {
    FilterSettings* s = Settings(g);
    Canvas* c = EnvironmentCanvas(s);
    if (c == nullptr) return;
    TurnBaseQuarter(c);
    BuildReducedCopies(g);
    // Modulo 4 kept in 0..3 also for a count read from a damaged preset.
    s->environmentTurns = ((s->environmentTurns % 4 + 1) % 4 + 4) % 4;
}
