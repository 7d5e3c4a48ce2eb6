// The module's own picture loader. It reads Windows bitmaps (files that start
// with a BITMAPFILEHEADER, and in-memory DIBs that start at the info header,
// as resources hold them) of 1, 4, 8, 16, 24 and 32 bits, bottom-up and
// top-down, uncompressed, BI_BITFIELDS, RLE4 and RLE8, with core (12-byte)
// or info headers; and PNG and JPEG pictures. Every reader checks every
// length against the bytes it was given: damaged or hostile data gives null.
#pragma once
#include <stddef.h>

#include "canvas.h"

enum {
    kMaxPictureSide = 32767,         // pixels on either side
    kMaxPicturePixels = 1 << 25,     // width x height (96 MB of RGB)
    kMaxPictureFileBytes = 1 << 28,  // larger files are not read
};

// Decodes a whole picture file held in memory: a bitmap file ("BM"), a PNG
// or a JPEG. Returns a new canvas of the picture's size, or null.
Canvas* DecodePicture(const uint8* data, size_t size);

// Decodes a bitmap file ("BM") of at most maxPixels pixels (at most
// kMaxPictureSide a side). Returns a new canvas, or null; *outOfMemory,
// when given, tells whether null means that memory was refused.
Canvas* DecodeBitmapFile(const uint8* data, size_t size, int64_t maxPixels, bool* outOfMemory = nullptr);

// Decodes a DIB that starts at its info header (the colour table and the
// pixels follow it directly). Returns a new canvas, or null.
Canvas* DecodeDib(const uint8* data, size_t size);

// Reads the file at path and decodes it. Null when the path is empty, the
// file cannot be read, or it is not a picture this loader reads.
Canvas* LoadPictureFile(const char* path);

// PNG and JPEG through the stb decoder (stb_pictures.cpp). Null on failure.
Canvas* DecodeCompressedPicture(const uint8* data, size_t size);
