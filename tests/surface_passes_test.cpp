// The surface passes: edge stamping, edge fill, smoothing and profile mapping.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <vector>

#include "field_passes_check.h"
#include "surface_fixture.h"

namespace {

TEST(EdgeFill, PartlySelectedCellsBlendTowardTheEdge) {
    struct Case {
        uint8 coverage;
        int32 expected;
    } cases[] = {
        {0, 3000},    // unselected: the edge value
        {128, 2851},  // (128 * 2727 + 127 * 3000) >> 8 with r = 10
        {1, 2987},    // (2727 + 254 * 3000) >> 8
        {255, 0},     // fully selected: left as stamped (here 0)
    };
    for (const Case& c : cases) {
        SurfaceFixture f(3, 3, true);
        f.settings()->radius = 10;
        f.BuildTables();
        ASSERT_EQ(f.g()->coneInner, 2727);
        f.ClearField();
        f.SetCoverage(1, 1, c.coverage);
        f.Fill();
        EXPECT_EQ(f.Field(2, 2), c.expected) << (int)c.coverage;
        EXPECT_EQ(f.Field(0, 0), 3000);  // border
        EXPECT_EQ(f.Field(4, 4), 3000);
    }
}

// Nine cells worked through the kernel by hand: the downward pass reads the
// row above as already smoothed and its own row as before the step, the
// upward pass the mirror image; 3000 stands for everything outside.
TEST(EdgeFill, SmoothingInPlaceBothWays) {
    SurfaceFixture f(1, 1, true);
    f.settings()->radius = 1;
    f.BuildTables();
    f.ClearField();
    f.SetCoverage(0, 0, 255);
    f.Fill();  // a 3 x 3 field of 3000 around a selected 0
    f.SmoothDown();
    const int16 down[3][3] = {{2857, 2630, 3000}, {2595, 1995, 3000}, {3000, 3000, 3000}};
    for (int32 j = 0; j < 3; j++) {
        for (int32 i = 0; i < 3; i++) EXPECT_EQ(f.Field(i, j), down[j][i]) << i << "," << j;
    }
    f.SmoothUp();
    const int16 up[3][3] = {{2857, 2786, 2916}, {2595, 2578, 2858}, {3000, 3000, 3000}};
    for (int32 j = 0; j < 3; j++) {
        for (int32 i = 0; i < 3; i++) EXPECT_EQ(f.Field(i, j), up[j][i]) << i << "," << j;
    }
}

// Without a mask every image pixel is selected, so only the border stamps:
// the bevel follows the frame of the rectangle, alike on all four sides.
TEST(SurfacePasses, ImageWithoutMaskBevelsTheFrame) {
    const int32 W = 40, H = 30;
    SurfaceFixture f(W, H, false);
    f.settings()->radius = 5;  // cone: 2500 one pixel from the centre, 2000 at two
    f.BuildTables();
    f.ClearField();
    f.Stamp();
    f.Fill();
    for (int32 j = 0; j <= H + 1; j++) {
        EXPECT_EQ(f.Field(0, j), 3000);
        EXPECT_EQ(f.Field(W + 1, j), 3000);
    }
    for (int32 i = 0; i <= W + 1; i++) {
        EXPECT_EQ(f.Field(i, 0), 3000);
        EXPECT_EQ(f.Field(i, H + 1), 3000);
    }
    // Inward from each side, away from the corners: (cone * 255) >> 8.
    const int32 inward[3] = {2490, 1992, (1500 * 255) >> 8};
    for (int32 d = 0; d < 3; d++) {
        EXPECT_EQ(f.Field(1 + d, 15), inward[d]) << d;
        EXPECT_EQ(f.Field(W - d, 15), inward[d]) << d;
        EXPECT_EQ(f.Field(20, 1 + d), inward[d]) << d;
        EXPECT_EQ(f.Field(20, H - d), inward[d]) << d;
    }
    EXPECT_EQ(f.Field(7, 15), 0);  // beyond the reach of six pixels
    EXPECT_EQ(f.Field(20, 20), 0);

    f.SmoothDown();
    f.SmoothUp();
    f.Profile();
    EXPECT_EQ(f.Field(20, 15), f.g()->ProfileTable[0]);
    EXPECT_GT(f.Field(1, 15), f.Field(2, 15));  // the default shape rises toward the edge
}

TEST(SurfacePasses, SingleRowKeepsBottomBorder) {
    SurfaceFixture f(5, 1, false);
    f.RunSurfacePasses();
    for (int32 i = 0; i <= 6; i++) EXPECT_EQ(f.Field(i, 2), 3000) << i;  // never smoothed nor mapped
}

// One selected pixel at (10, 10): its four unselected neighbours each stamp
// once, and each is the centre of its own stamp, (3000 * 255) >> 8.
TEST(EdgeStamping, SinglePixelReceivesFourStamps) {
    SurfaceFixture f(21, 21, true);
    f.settings()->radius = 3;
    f.SetCoverage(10, 10, 255);
    f.BuildTables();
    f.ClearField();
    f.Stamp();

    const int32 centre = (3000 * 255) >> 8;
    int32 centres = 0;
    for (int32 j = 0; j <= 22; j++) {
        for (int32 i = 0; i <= 22; i++) {
            ASSERT_LE(f.Field(i, j), centre);
            if (f.Field(i, j) == centre) centres++;
            EXPECT_EQ(f.Field(i, j), f.Field(j, i)) << i << "," << j;  // left/top and right/bottom alike
        }
    }
    EXPECT_EQ(centres, 4);
    EXPECT_EQ(f.Field(10, 11), centre);             // left neighbour
    EXPECT_EQ(f.Field(12, 11), centre);             // right
    EXPECT_EQ(f.Field(11, 10), centre);             // above
    EXPECT_EQ(f.Field(11, 12), centre);             // below
    EXPECT_EQ(f.Field(11, 11), (2250 * 255) >> 8);  // the pixel itself, one pixel from each centre
}

// A stamp of constant cells placed at the field's sides: counted cells show
// whether it was dropped or clipped. W = 20, H = 16, r = 3.
TEST(EdgeStamping, StampsPastTheFarSidesAreDropped) {
    struct Case {
        int32 direction, i, j, cells;
    } cases[] = {
        {0, 20, 0, 0},  {0, 21, 0, 0},  {0, 19, 0, 24},  // first column W or W + 1: dropped
        {1, 17, 0, 0},  {1, 18, 0, 0},  {1, 16, 0, 24},  // direction 1 starts at i + r
        {2, 0, 16, 0},  {2, 0, 17, 0},  {2, 0, 15, 24},  // first row H or H + 1: dropped
        {3, 0, 13, 0},  {3, 0, 14, 0},  {3, 0, 12, 24},  // direction 3 starts at j + r
        {0, -6, 0, 0},  {0, -5, 0, 8},                   // last column -1 or 0
        {2, 0, -6, 0},  {2, 0, -5, 8},                   // last row -1 or 0
        {1, -10, 0, 0}, {3, 0, -10, 0},                  // wholly before the field
        {0, 5, 5, 48},  {1, 5, 5, 40},  {3, 5, 5, 40},   // inside: the filled half and its spare line
    };
    for (const Case& c : cases) {
        SurfaceFixture f(20, 16, true);
        f.settings()->radius = 3;
        f.BuildTables();
        f.ClearField();
        uint16* stamp = StampBuffer(f.g());
        for (int32 n = 0; n < 8 * 8; n++) stamp[n] = 1000;
        PlaceStamp(f.g(), c.i, c.j, c.direction);
        int32 cells = 0;
        for (int32 j = 0; j <= 17; j++) {
            for (int32 i = 0; i <= 21; i++) cells += f.Field(i, j) == 1000 ? 1 : 0;
        }
        EXPECT_EQ(cells, c.cells) << c.direction << " at " << c.i << "," << c.j;
        EXPECT_TRUE(f.GuardsIntact());
    }
}

// The fast stamping writes exactly the field of the literal one (a stamp
// built and placed per edge pair), on random selections of every density and
// coverage, at radii up to the largest, whatever the number of threads (with
// several, stamps are gathered over rows before they are placed).
TEST(EdgeStamping, FastStampingEqualsTheLiteralOne) {
    struct Case {
        int32 width, height, radiusSetting;
        int32 density;  // per 256: pixels selected at all
        int32 partial;  // per 256 of those: partly covered
        bool withMask;
        uint32 seed;
    } cases[] = {
        {61, 47, 1, 128, 0, true, 1},
        {61, 47, 3, 40, 128, true, 2},
        {90, 70, 10, 200, 64, true, 3},
        {90, 70, 27, 16, 255, true, 4},
        {120, 90, 50, 128, 128, true, 5},
        {33, 150, 77, 90, 30, true, 6},
        {150, 31, 100, 128, 128, true, 7},
        {120, 90, 100, 6, 200, true, 8},
        {200, 160, 100, 250, 10, true, 9},
        {40, 30, 100, 0, 0, false, 10},
        {1, 1, 100, 255, 255, true, 11},
        {7, 300, 63, 100, 100, true, 12},
        // More pairs than are gathered at once with several threads.
        {300, 300, 2, 128, 64, true, 13},
    };
    const char* threadCounts[] = {"1", "2", "3", "8", "16"};
    for (const Case& c : cases) {
        SurfaceFixture literal(c.width, c.height, c.withMask);
        uint32 state = c.seed * 2654435761u + 1;
        auto next = [&state]() {
            state = state * 1103515245u + 12345u;
            return (int32)((state >> 16) & 255);
        };
        std::vector<uint8> coverage((size_t)c.width * c.height);
        for (uint8& m : coverage) {
            m = 0;
            if (next() < c.density) m = next() < c.partial ? (uint8)(1 + next() % 254) : 255;
        }
        for (int32 y = 0; y < c.height; y++) {
            for (int32 x = 0; x < c.width; x++) literal.SetCoverage(x, y, coverage[(size_t)y * c.width + x]);
        }
        literal.settings()->radius = c.radiusSetting;
        literal.BuildTables();
        literal.ClearField();
        literal.StampLiterally();

        for (const char* threads : threadCounts) {
            setenv("LUSTRATA_THREADS", threads, 1);
            SurfaceFixture fast(c.width, c.height, c.withMask);
            for (int32 y = 0; y < c.height; y++) {
                for (int32 x = 0; x < c.width; x++) fast.SetCoverage(x, y, coverage[(size_t)y * c.width + x]);
            }
            fast.settings()->radius = c.radiusSetting;
            fast.BuildTables();
            fast.ClearField();
            fast.Stamp();
            int32 differing = 0;
            for (int32 j = 0; j <= c.height + 1; j++) {
                for (int32 i = 0; i <= c.width + 1; i++) differing += fast.Field(i, j) != literal.Field(i, j);
            }
            EXPECT_EQ(differing, 0) << "seed " << c.seed << ", " << threads << " threads";
            EXPECT_TRUE(fast.GuardsIntact()) << c.seed;
        }
        unsetenv("LUSTRATA_THREADS");
    }
}

void SetThreadsForTest(const char* count) {
    if (count != nullptr) {
        setenv("LUSTRATA_THREADS", count, 1);
    } else {
        unsetenv("LUSTRATA_THREADS");
    }
}

TEST(FieldPasses, SplitPassesGiveTheRowByRowCells) {
    CheckSplitFieldPasses(SetThreadsForTest);
}

// Settings far outside the dialog's ranges still stay inside every buffer and
// give heights between 0 and the (limited) peak.
TEST(SurfacePasses, ExtremeSettingsStayInBounds) {
    struct Case {
        int32 radius, height, shape;
    } cases[] = {
        {1000, -30000, 4}, {1000, 30000, 8}, {-50, 100, 2}, {100, 100, 13}, {0, -100, 6},
    };
    for (const Case& c : cases) {
        SurfaceFixture f(40, 33, true);
        f.settings()->radius = c.radius;
        f.settings()->height = c.height;
        f.settings()->shape = c.shape;
        // A ring, a partly selected bar and lone pixels touching the sides.
        for (int32 y = 0; y < 33; y++) {
            for (int32 x = 0; x < 40; x++) {
                int32 dx = x - 20, dy = y - 16;
                int32 d2 = dx * dx + dy * dy;
                if (d2 > 30 && d2 < 150) f.SetCoverage(x, y, 255);
            }
        }
        f.FillCoverage(2, 30, 37, 31, 90);
        f.SetCoverage(0, 0, 255);
        f.SetCoverage(39, 32, 40);
        f.SetCoverage(39, 0, 255);
        f.RunSurfacePasses();
        EXPECT_TRUE(f.GuardsIntact()) << c.radius;
        const int32 peak = f.g()->profilePeak;
        const int32 low = peak < 0 ? peak : 0;
        const int32 high = peak < 0 ? 0 : peak;
        for (int32 j = 0; j <= 33; j++) {
            for (int32 i = 0; i <= 41; i++) {
                ASSERT_GE(f.Field(i, j), low) << i << "," << j;
                ASSERT_LE(f.Field(i, j), high) << i << "," << j;
            }
        }
    }
}

}  // namespace
