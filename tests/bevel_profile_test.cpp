// Radius geometry, cone table and bevel profile.
#include <gtest/gtest.h>

#include "surface_fixture.h"

namespace {

TEST(BevelProfile, RadiusSettingToPixels) {
    struct Case {
        int32 radius, previewMode, previewScale, expectedPx;
    } cases[] = {
        {100, 0, 1, 150}, {51, 0, 1, 52},    {50, 0, 1, 50},   {2, 0, 1, 2},
        {10, 1, 20, 1},   {60, 1, 2, 35},    {100, 0, 7, 150},  // the scale only counts in preview mode
        {101, 0, 1, 150}, {1000, 0, 1, 150},                    // above 100: used as 100
        {0, 0, 1, 1},     {-7, 0, 1, 1},     {-7, 1, 3, 1},     // never below one pixel
    };
    for (const Case& c : cases) {
        SurfaceFixture f(4, 4, true);
        f.settings()->radius = c.radius;
        f.settings()->previewMode = c.previewMode;
        f.settings()->previewScale = c.previewScale;
        ComputeRadiusGeometry(f.g());
        EXPECT_EQ(f.g()->radiusPx, c.expectedPx) << c.radius << " " << c.previewScale;
        EXPECT_EQ(f.settings()->radius, c.radius);  // the setting itself is left as it came
    }
    EXPECT_EQ(RadiusFromSetting(100), 150);
    EXPECT_EQ(RadiusFromSetting(51), 52);
    EXPECT_EQ(RadiusFromSetting(50), 50);
}

TEST(BevelProfile, GeometryOfLargestRadius) {
    SurfaceFixture f(4, 4, true);
    f.settings()->radius = 100;
    ComputeRadiusGeometry(f.g());
    const FilterGlobals* g = f.g();
    EXPECT_EQ(g->profileLast, 3000);
    EXPECT_EQ(g->coneCentre, 150);
    EXPECT_EQ(g->coneReach, 151);
    EXPECT_EQ(g->coneSpan, 300);
    EXPECT_EQ(g->coneStride, 302);
    EXPECT_EQ(g->stampStride, 302);
    const int32 extent[6] = {300, 300, 150, 150, 149, 149};
    for (int k = 0; k < 6; k++) EXPECT_EQ(g->stampExtent[k], extent[k]);
    EXPECT_EQ(g->coneInner, 150 * 3000 / 151);

    f.settings()->radius = 1;
    ComputeRadiusGeometry(f.g());
    EXPECT_EQ(g->stampExtent[4], 0);
    EXPECT_EQ(g->coneInner, 1500);
}

TEST(BevelProfile, LargestConeFitsItsStorage) {
    SurfaceFixture f(4, 4, true);
    f.settings()->radius = 100;
    ComputeRadiusGeometry(f.g());
    BuildConeTable(f.g());
    const uint16* cone = ConeTable(f.g());
    const int32 stride = 302;
    EXPECT_EQ(cone[150 * stride + 150], 3000);
    EXPECT_EQ(cone[150 * stride + 149], 150 * 3000 / 151);
    EXPECT_EQ(cone[150 * stride + 0], 3000 / 151);  // distance 150: one pixel before the reach
    EXPECT_EQ(cone[0], 0);                          // corners lie beyond the reach
    for (int32 y = 0; y <= 301; y++) EXPECT_EQ(cone[y * stride + 301], 0) << y;  // spare column
    for (int32 x = 0; x < stride; x++) EXPECT_EQ(cone[301 * stride + x], 0) << x;
    for (int32 n = 302 * 302; n < kConeStorageBytes / 2; n++) ASSERT_EQ(cone[n], 0) << n;
    EXPECT_TRUE(f.GuardsIntact());
}

TEST(BevelProfile, OnePixelPreviewCone) {
    SurfaceFixture f(4, 4, true);
    f.settings()->radius = 10;
    f.settings()->previewMode = 1;
    f.settings()->previewScale = 16;
    ComputeRadiusGeometry(f.g());
    BuildConeTable(f.g());
    ASSERT_EQ(f.g()->radiusPx, 1);
    const uint16* cone = ConeTable(f.g());
    const uint16 expected[3][4] = {{878, 1500, 878, 0}, {1500, 3000, 1500, 0}, {878, 1500, 878, 0}};
    for (int32 y = 0; y < 3; y++) {
        for (int32 x = 0; x < 4; x++) EXPECT_EQ(cone[y * 4 + x], expected[y][x]) << x << "," << y;
    }
}

// With radius 50 and height 100 the scale factor is 5000 / 5000, so the
// finished table shows the unscaled shape after mirroring.
TEST(BevelProfile, FinishedShapesAtChosenIndices) {
    struct Case {
        int32 shape, index, expected;
    } cases[] = {
        {1, 0, 0},       {1, 1500, 5000},   {1, 2999, 9990}, {1, 3000, 10000},  // ramp, not mirrored
        {2, 0, 10000},   {2, 3000, 10000},  {2, 1489, 5030}, {2, 1511, 5040},   // V outside the kink
        {3, 0, 5000},    {3, 1500, 0},      {3, 3000, 5000},                    // sine trough
        {4, 0, 0},       {4, 3000, 10000},                                      // the default rounded edge
        {5, 0, 0},       {5, 3000, 9999},                                       //
        {6, 989, 3290},  {6, 1011, 3330},   {6, 1989, 3330}, {6, 2011, 3370},   // terrace outside its kinks
        {7, 0, 5000},    {7, 3000, 10000},                                      // mirrored
        {9, 0, 9999},    {9, 3000, 10000},                                      // mirrored
        {10, 0, 10000},  {10, 3000, 10000},                                     // not mirrored
        {13, 750, 7499}, {13, 2250, 2500},                                      // mirrored sine
    };
    for (const Case& c : cases) {
        SurfaceFixture f(4, 4, true);
        f.settings()->radius = 50;
        f.settings()->height = 100;
        f.settings()->shape = c.shape;
        f.BuildTables();
        EXPECT_EQ(f.g()->ProfileTable[c.index], c.expected) << "shape " << c.shape << " at " << c.index;
    }
}

TEST(BevelProfile, KinksAreSoftened) {
    SurfaceFixture f(4, 4, true);
    const int16* t = f.g()->ProfileTable;
    f.settings()->shape = 2;
    BuildShapeProfile(f.g());
    // The V's point at 1500 (5000 before smoothing) is lifted but stays below the sides.
    EXPECT_GT(t[1500], 5000);
    EXPECT_LT(t[1500], t[1490]);
    EXPECT_LT(t[1500], t[1510]);
    EXPECT_EQ(t[1489], 5040);  // just outside the smoothed stretch

    f.settings()->shape = 6;
    BuildShapeProfile(f.g());
    // The terrace's upper corner drops below the flat 3330, its lower corner rises above it;
    // the flat between them is untouched.
    EXPECT_LT(t[1000], 3330);
    EXPECT_GT(t[2000], 3330);
    EXPECT_EQ(t[1500], 3330);
}

TEST(BevelProfile, UnknownShapeLeavesTable) {
    for (int32 shape : {0, 14, -3}) {
        SurfaceFixture f(4, 4, true);
        int16* t = f.g()->ProfileTable;
        for (int32 i = 0; i <= 3000; i++) t[i] = (int16)(i % 7);
        f.settings()->shape = shape;
        BuildShapeProfile(f.g());
        for (int32 i = 0; i <= 3000; i++) ASSERT_EQ(t[i], i % 7) << shape << " " << i;
    }
}

TEST(BevelProfile, ZeroHeightIsFlat) {
    for (int32 shape = 1; shape <= 13; shape++) {
        SurfaceFixture f(4, 4, true);
        f.settings()->shape = shape;
        f.settings()->height = 0;
        f.BuildTables();
        EXPECT_EQ(f.g()->profilePeak, 0) << shape;
        for (int32 i = 0; i <= 3000; i++) ASSERT_EQ(f.g()->ProfileTable[i], 0) << shape << " " << i;
    }
}

// The height is limited so that 2 * radiusPx * height stays within 16 bits:
// at 150 px that is 109 up and -109 down; smaller radii allow more.
TEST(BevelProfile, ScaledProfileStaysInSixteenBits) {
    struct Case {
        int32 radius, height, peak;
    } cases[] = {
        {100, 100, 30000},   {100, 109, 32700},   {100, 110, 32700},
        {100, 30000, 32700}, {100, -100, -30000}, {100, -30000, -32700},
        {7, 10000, 32760},   {7, -10000, -32760}, {1000, -30000, -32700},
    };
    for (const Case& c : cases) {
        SurfaceFixture f(4, 4, true);
        f.settings()->shape = 1;
        f.settings()->radius = c.radius;
        f.settings()->height = c.height;
        f.BuildTables();
        const int16* t = f.g()->ProfileTable;
        EXPECT_EQ(f.g()->profilePeak, c.peak) << c.radius << " " << c.height;
        EXPECT_EQ(t[3000], c.peak) << c.radius << " " << c.height;
        EXPECT_EQ(f.settings()->height, c.height);
        // A ramp stays a ramp: no entry wrapped around.
        for (int32 i = 0; i < 3000; i++) {
            if (c.peak > 0) {
                ASSERT_LE(t[i], t[i + 1]) << i;
            } else {
                ASSERT_GE(t[i], t[i + 1]) << i;
            }
        }
    }
}

}  // namespace

// A shape number that no picker offers (from a file) reuses the last built
// profile; rendering it twice must not scale the table twice.
TEST(BevelProfileUnknownShape, ReusesLastProfileWithoutRescaling) {
    SurfaceFixture f(4, 4, true);
    f.settings()->shape = 1;
    f.settings()->radius = 100;
    f.settings()->height = 100;
    f.BuildTables();
    const int16 peak = f.g()->ProfileTable[3000];
    EXPECT_EQ(peak, 30000);
    f.settings()->shape = 99;
    f.BuildTables();
    EXPECT_EQ(f.g()->ProfileTable[3000], peak);
    f.BuildTables();
    EXPECT_EQ(f.g()->ProfileTable[3000], peak);
}
