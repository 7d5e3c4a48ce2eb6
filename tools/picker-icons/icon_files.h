// File forms of the picker pictures: a 32 x 32 RGB picture (64 x 64 for
// screens at 150 % and 200 %) reduced to an 8-bit palette and written as a
// Windows bitmap, and the tick icon.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include <vector>

constexpr int kIconSide = 32;

// A side x side picture (32 unless told), 3 bytes (red, green, blue) per
// pixel, rows top down.
struct IconPicture {
    explicit IconPicture(int pictureSide = kIconSide)
        : side(pictureSide), rgb((size_t)pictureSide * pictureSide * 3) {}
    int side;
    std::vector<uint8_t> rgb;
};

// An 8-bit picture: up to 256 palette colours and one index per pixel.
struct PalettePicture {
    int side = kIconSide;
    int colours = 0;
    uint8_t palette[256][3] = {};
    std::vector<uint8_t> index;
};

// Exact palette when the picture has 256 colours or fewer, else a median cut
// with every tie broken by colour value, so the result never depends on the
// machine.
PalettePicture QuantisePicture(const IconPicture& picture);

// A bitmap file: file header, BITMAPINFOHEADER, colour table, bottom-up rows.
std::vector<uint8_t> BitmapFileBytes(const PalettePicture& picture);

// A one-image icon file: 32 x 32, 32 bits with alpha, and its AND mask.
// rgba holds 4 bytes per pixel, rows top down.
std::vector<uint8_t> IconFileBytes(const uint8_t* rgba);
