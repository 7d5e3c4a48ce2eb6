// Golden height fields: small selections (hard, anti-aliased, with a hole, a
// thin line) under several shapes, radii and heights, whose finished height
// field is fixed cell for cell. The table is shared by every test program
// that computes the field, so each build can be held to the same digests.
#pragma once
#include <stdint.h>

#include <string>
#include <vector>

#include "core/settings.h"

enum HeightmapMaskKind {
    kHardDisc = 1,     // coverage 0 or 255
    kSoftDisc = 2,     // coverage falls over a ring of three pixels
    kHoledSquare = 3,  // a square with one unselected pixel in it
    kThinLine = 4,     // a one-pixel line and a half-covered one across it
};

struct HeightmapCase {
    const char* name;
    int32 width;
    int32 height;
    int32 maskKind;
    int32 shape;
    int32 radius;
    int32 surfaceHeight;  // the record's height
    int32 texturePreset;
    uint32 seed;  // the module's clock
};

const std::vector<HeightmapCase>& HeightmapCases();

// The selection of a case, one coverage byte per pixel, row by row.
std::vector<uint8> MakeHeightmapMask(const HeightmapCase& c);

// Defaults with the case's shape, radius, height and texture preset.
void MakeHeightmapSettings(const HeightmapCase& c, FilterSettings* s);

// The cells as little-endian bytes, for DigestHex.
std::vector<uint8> HeightCellBytes(const std::vector<int16_t>& cells);
