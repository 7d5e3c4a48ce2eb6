// A look's bevel follows the selection's thickness: measured by a chamfer
// distance, scaled from the width the looks are designed for, and left as
// given when the user gives a radius or uses a preset.
#include <gtest/gtest.h>

#include <vector>

#include "look_fit.h"

namespace {

// A w x h mask with a filled rectangle [x0, x1) x [y0, y1).
std::vector<uint8_t> Box(int w, int h, int x0, int y0, int x1, int y1) {
    std::vector<uint8_t> mask((size_t)w * h, 0);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) mask[(size_t)y * w + x] = 255;
    }
    return mask;
}

TEST(LookFit, ThicknessIsTheDeepestDistanceFromTheEdge) {
    struct Case {
        std::vector<uint8_t> mask;
        int w, h, thickness;
    };
    const Case cases[] = {
        {Box(50, 50, 10, 10, 30, 50), 50, 50, 10},           // a 20-wide bar, open to the bottom border
        {Box(9, 9, 0, 0, 0, 0), 9, 9, 0},                    // nothing selected
        {{}, 400, 100, 50},                                  // everything: half the shorter side
        {Box(7, 7, 3, 3, 4, 4), 7, 7, 1},                    // one pixel
        {Box(5000, 300, 0, 50, 5000, 250), 5000, 300, 102},  // 100, measured on every third pixel
    };
    for (const Case& c : cases) EXPECT_EQ(SelectionThickness(c.mask, c.w, c.h), c.thickness) << c.w;
}

TEST(LookFit, RadiusScalesWithTheSelectionUpToTheWidestBevel) {
    EXPECT_EQ(BevelWidthOfRadius(50), 50);
    EXPECT_EQ(BevelWidthOfRadius(100), 150);
    EXPECT_EQ(RadiusOfBevelWidth(150), 100);
    EXPECT_EQ(RadiusOfBevelWidth(70), 60);
    struct Case {
        const char* set;  // a --set, or ""
        bool look;
        int thickness, radius;
    };
    const Case cases[] = {
        {"", true, kLookDesignThickness, 20},  // the design size: as the look has it
        {"", true, 10, 10},                    // thinner strokes: a narrower bevel
        {"", true, 60, 55},                    // three times as thick: 60 pixels, radius (60 + 50) / 2
        {"", true, 1000, 100},                 // a large shape: the widest bevel
        {"radius=20", true, 1000, 20},         // given by the user: as given
        {"", false, 1000, 20},                 // a preset: as it stands
    };
    for (const Case& c : cases) {
        LookOptions look;
        if (c.look) look.look = "chrome";
        if (c.set[0] != '\0') look.sets.push_back(c.set);
        FilterSettings s{};
        s.radius = 20;
        const int side = 2 * c.thickness;
        FitLookToSelection(look, {}, side, side, &s);
        EXPECT_EQ(s.radius, c.radius) << c.set << " " << c.thickness;
    }
}

}  // namespace
