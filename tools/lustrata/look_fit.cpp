// Fitting a look's bevel to the selection's thickness.
#include "look_fit.h"

#include <algorithm>
#include <string>

namespace {

enum { kSmallestRadius = 2, kLargestRadius = 100, kLargestMeasuredSide = 2048 };

// Looks only at the start of each option, so any value after "radius=" counts as given.
bool GivesRadius(const std::vector<std::string>& sets) {
    for (const std::string& set : sets) {
        if (set.compare(0, 7, "radius=") == 0) return true;
    }
    return false;
}

}  // namespace

int32_t SelectionThickness(const std::vector<uint8_t>& mask, int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) return 0;
    // A large picture is measured on every step-th pixel of every step-th
    // row, at most 2048 a side: the bevel needs the thickness to a few
    // pixels, not the memory of a distance per pixel.
    const int32_t step = 1 + (std::max(width, height) - 1) / kLargestMeasuredSide;
    // For a width of 5000 the step is 1 + 4999 / 2048 = 3 and the reduced width 1667. Both reduced
    // sides are at most 2048, so the inner call has step 1 and recurses no further.
    if (step > 1) {
        const int32_t w = (width + step - 1) / step, h = (height + step - 1) / step;
        std::vector<uint8_t> reduced;
        // An empty mask stays empty in the reduced call, where it still means that everything is
        // selected.
        if (!mask.empty()) {
            reduced.resize((size_t)w * (size_t)h);
            for (int32_t y = 0; y < h; ++y) {
                for (int32_t x = 0; x < w; ++x)
                    reduced[(size_t)y * w + x] =
                        mask[(size_t)(y * step) * (size_t)width + (size_t)(x * step)];
            }
        }
        return SelectionThickness(reduced, w, h) * step;
    }
    // Two passes of a 3-4 chamfer: steps of 3 across and down, 4 diagonally;
    // outside the image counts as unselected.
    const int32_t kFar = 1 << 30;
    std::vector<int32_t> d((size_t)width * (size_t)height);
    for (size_t i = 0; i < d.size(); ++i) d[i] = mask.empty() || mask[i] >= 128 ? kFar : 0;
    auto at = [&](int32_t x, int32_t y) -> int32_t {
        return x < 0 || y < 0 || x >= width || y >= height ? 0 : d[(size_t)y * width + x];
    };
    auto relax = [&](int32_t x, int32_t y, int32_t dx, int32_t dy) {
        int32_t& v = d[(size_t)y * width + x];
        // Unselected pixels stay at 0; they are the sources from which the distances spread.
        if (v == 0) return;
        const int32_t a = at(x + dx, y) + 3, b = at(x, y + dy) + 3;
        const int32_t c = at(x + dx, y + dy) + 4, e = at(x - dx, y + dy) + 4;
        v = std::min(std::min(v, a), std::min(b, std::min(c, e)));
    };
    // This pass takes distances from the left and the row above, the second from the right and the
    // row below. Each must run in its own direction, so that the neighbours it reads are already
    // updated.
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) relax(x, y, -1, -1);
    }
    int32_t largest = 0;
    for (int32_t y = height - 1; y >= 0; --y) {
        for (int32_t x = width - 1; x >= 0; --x) {
            relax(x, y, 1, 1);
            largest = std::max(largest, d[(size_t)y * width + x]);
        }
    }
    // Turns chamfer units into pixels, rounded to the nearest: 3 and 4 give 1, 5 gives 2. With
    // nothing selected the result is 0.
    return (largest + 1) / 3;
}

// Above 50 each step of the radius adds two pixels: 50 gives 50, 60 gives 70 and 100 gives 150.
int32_t BevelWidthOfRadius(int32_t radius) {
    return radius <= 50 ? radius : 2 * radius - 50;
}

// Halving rounds down, so widths 50 and 51 both give radius 50.
int32_t RadiusOfBevelWidth(int32_t width) {
    return width <= 50 ? width : (width + 50) / 2;
}

void FitLookToSelection(const LookOptions& look, const std::vector<uint8_t>& mask, int32_t width,
                        int32_t height, FilterSettings* s) {
    if (look.look.empty() || GivesRadius(look.sets) || GivesRadius(look.rawSets)) return;
    const int32_t thickness = SelectionThickness(mask, width, height);
    if (thickness <= 0) return;
    // Scaling is done on the width, since the radius is not proportional to it above 50. Radius 60
    // is width 70; at thickness 40 that becomes 140, which is radius 95. Adding half the divisor
    // rounds to the nearest.
    const int64_t bevel = ((int64_t)BevelWidthOfRadius(s->radius) * thickness + kLookDesignThickness / 2) /
                          kLookDesignThickness;
    // The cap at 150 is applied in 64 bits, before the value is narrowed.
    const int32_t radius = RadiusOfBevelWidth((int32_t)std::min<int64_t>(bevel, 150));
    s->radius = radius < kSmallestRadius  ? kSmallestRadius
                : radius > kLargestRadius ? kLargestRadius
                                          : radius;
}
