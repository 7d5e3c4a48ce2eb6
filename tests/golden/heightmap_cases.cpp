/*
 * Supplies the inputs of the height-field tests and puts their result into a form that can be
 * digested. A test walks the table and, for each row, builds the settings and the selection mask,
 * fixes the clock to the row's seed, computes the field and digests its cells as bytes. Masks use
 * integer arithmetic only, so a row gives the same selection on each build.
 */
#include "heightmap_cases.h"

namespace {

// Values follow the field order of HeightmapCase. Digests are looked up by name, so names must be
// unique, and adding or renaming a row means recording again. The command test uses row 0.
const std::vector<HeightmapCase> kCases = {
    {"hard_shape1_r6_h60", 40, 32, kHardDisc, 1, 6, 60, 1, 1},
    {"hard_shape4_r10_h100", 40, 32, kHardDisc, 4, 10, 100, 1, 1},
    {"hard_shape13_r3_h-80", 40, 32, kHardDisc, 13, 3, -80, 1, 1},
    {"hard_shape8_r120_h60", 48, 40, kHardDisc, 8, 120, 60, 1, 1},
    {"soft_shape2_r8_h60", 40, 32, kSoftDisc, 2, 8, 60, 1, 1},
    {"soft_shape5_r20_h-30000", 40, 32, kSoftDisc, 5, 20, -30000, 1, 1},
    {"soft_shape10_r14_h45", 40, 32, kSoftDisc, 10, 14, 45, 1, 1},
    {"hole_shape3_r5_h60", 40, 32, kHoledSquare, 3, 5, 60, 1, 1},
    {"hole_shape7_r110_h-30000", 40, 32, kHoledSquare, 7, 110, -30000, 1, 1},
    {"hole_shape12_r9_h100", 40, 32, kHoledSquare, 12, 9, 100, 1, 1},
    {"line_shape6_r4_h60", 40, 32, kThinLine, 6, 4, 60, 1, 1},
    {"line_shape9_r150_h100", 40, 32, kThinLine, 9, 150, 100, 1, 1},
    {"line_shape11_r12_h-30000", 40, 32, kThinLine, 11, 12, -30000, 1, 1},
    // Texture relief on top of the profile: random textures need the clock.
    {"soft_shape4_r10_walk_seed7", 40, 32, kSoftDisc, 4, 10, 60, 2, 7},
    {"hard_shape4_r10_cells_seed99", 40, 32, kHardDisc, 4, 10, 60, 7, 99},
    // Large enough that the stamping is split among threads.
    {"soft_shape4_r100_wide", 700, 300, kSoftDisc, 4, 100, 60, 1, 1},
    {"line_shape6_r60_wide_walk", 640, 240, kThinLine, 6, 60, 100, 2, 3},
};

}  // namespace

const std::vector<HeightmapCase>& HeightmapCases() {
    return kCases;
}

std::vector<uint8> MakeHeightmapMask(const HeightmapCase& c) {
    const int32 w = c.width, h = c.height;
    std::vector<uint8> mask((size_t)w * h, 0);
    const int32 cx = w / 2, cy = h / 2, radius = (h * 2) / 5;
    for (int32 y = 0; y < h; ++y) {
        for (int32 x = 0; x < w; ++x) {
            const int32 dx = x - cx, dy = y - cy, d2 = dx * dx + dy * dy;
            int32 v = 0;
            switch (c.maskKind) {
                case kHardDisc:
                    v = d2 <= radius * radius ? 255 : 0;
                    break;
                case kSoftDisc: {
                    const int32 inner = (radius - 2) * (radius - 2), outer = (radius + 1) * (radius + 1);
                    // With height 32 the radius is 12, so inner is 100 and outer 169: a squared
                    // distance of 144 gives 255 * 25 / 69 = 92.
                    v = d2 <= inner ? 255 : d2 < outer ? 255 * (outer - d2) / (outer - inner) : 0;
                    break;
                }
                case kHoledSquare:
                    v = (x >= 6 && x < w - 6 && y >= 5 && y < h - 5 && !(x == cx && y == cy)) ? 255 : 0;
                    break;
                case kThinLine:
                    // The row is tested first, so the crossing pixel is 255, not 128.
                    v = (y == cy && x > 4 && x < w - 4) ? 255 : (x == cx && y > 3 && y < h - 3 ? 128 : 0);
                    break;
            }
            mask[(size_t)y * w + x] = (uint8)v;
        }
    }
    return mask;
}

void MakeHeightmapSettings(const HeightmapCase& c, FilterSettings* s) {
    *s = FilterSettings{};
    // Defaults go in first so that they cannot overwrite the case's values.
    SetDefaultSettings(s);
    s->shape = c.shape;
    s->radius = c.radius;
    // Not c.height, which is the mask's row count.
    s->height = c.surfaceHeight;
    s->texturePreset = c.texturePreset;
}

std::vector<uint8> HeightCellBytes(const std::vector<int16_t>& cells) {
    std::vector<uint8> bytes;
    bytes.reserve(cells.size() * 2);
    for (int16_t cell : cells) {
        // Going through unsigned makes the shift well defined for negative cells: -80 becomes
        // 0xFFB0, stored as B0 FF on any host.
        const uint16_t u = (uint16_t)cell;
        bytes.push_back((uint8)(u & 255));
        bytes.push_back((uint8)(u >> 8));
    }
    return bytes;
}
