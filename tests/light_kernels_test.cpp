// Light kernels, the arctangent table, the render set-up's kernel slots and
// the light angles derived from the light directions.
#include <gtest/gtest.h>

#include "shading_fixture.h"

namespace {

struct KernelCase {
    int32 angle;
    LightKernel expected;
};

void ExpectKernel(const LightKernel& k, const LightKernel& e, int32 angle) {
    EXPECT_EQ(k.w00, e.w00) << angle;
    EXPECT_EQ(k.w01, e.w01) << angle;
    EXPECT_EQ(k.w10, e.w10) << angle;
    EXPECT_EQ(k.w11, e.w11) << angle;
}

TEST(LightKernel, SixteenSectors) {
    // One angle inside each sector s: a = (angle + 281) mod 360 = 22.5 s + 1.
    const LightKernel bySector[16] = {
        {0, -645, 0, 645}, {0, -602, 301, 301},  {0, -456, 456, 0}, {301, -602, 301, 0},
        {645, -645, 0, 0}, {602, -301, 0, -301}, {456, 0, 0, -456}, {602, 0, -301, -301},
        {645, 0, -645, 0}, {301, 301, -602, 0},  {0, 456, -456, 0}, {0, 301, -602, 301},
        {0, 0, -645, 645}, {-301, 0, -301, 602}, {-456, 0, 0, 456}, {-301, -301, 0, 602},
    };
    ShadeFixture f(4, 4);
    for (int32 sector = 0; sector < 16; sector++) {
        int32 a = (sector * 45 + 1) / 2 + 1;
        int32 angle = a - 281;
        if (angle < -90) angle += 360;
        LightKernel k{};
        BuildLightKernel(f.g, angle, &k);
        ExpectKernel(k, bySector[sector], angle);
        // A full turn later gives the same kernel.
        LightKernel turned{};
        BuildLightKernel(f.g, angle + 360, &turned);
        ExpectKernel(turned, bySector[sector], angle + 360);
    }
}

TEST(LightKernel, NamedAzimuths) {
    const KernelCase cases[] = {
        {225, {456, 0, 0, -456}},
        {45, {-456, 0, 0, 456}},
        {-90, {645, 0, -645, 0}},
        {-90 + 315, {456, 0, 0, -456}},  // the diagonal of -90: sector 6
    };
    ShadeFixture f(4, 4);
    for (const KernelCase& c : cases) {
        LightKernel k{};
        BuildLightKernel(f.g, c.angle, &k);
        ExpectKernel(k, c.expected, c.angle);
    }
}

TEST(RenderSetUp, BuildsTheSixKernelSlotsAndTheArctangentTable) {
    ShadeFixture f(4, 4);
    f.settings.light1Azimuth = -90;
    f.settings.light2Azimuth = 45;
    f.SetUp();
    ExpectKernel(f.g->light1, {645, 0, -645, 0}, -90);
    ExpectKernel(f.g->light1Diagonal, {456, 0, 0, -456}, 225);
    ExpectKernel(f.g->light1Cross, {0, 0, -645, 645}, 0);
    ExpectKernel(f.g->light2, {-456, 0, 0, 456}, 45);
    ExpectKernel(f.g->light2Diagonal, {0, 0, -645, 645}, 360);
    ExpectKernel(f.g->light2Cross, {0, -456, 456, 0}, 135);
    EXPECT_EQ(f.g->spectralTablesReady, 1);
    EXPECT_EQ(f.g->SlopeAngleTable[0], 0);
    EXPECT_EQ(f.g->SlopeAngleTable[1999], 780);
    for (int32 i = 1; i < kSlopeAngleEntries; i++)
        ASSERT_GE(f.g->SlopeAngleTable[i], f.g->SlopeAngleTable[i - 1]);
}

TEST(RenderSetUp, PassSwitchesAndProgressTotal) {
    ShadeFixture f(4, 10);
    f.settings.texturePreset = 1;
    f.SetUp();  // surface passes disabled
    EXPECT_EQ(f.settings.surfacePassesOn, 0);
    EXPECT_EQ(f.settings.texturePassOn, 0);
    EXPECT_EQ(f.settings.shadePassOn, 1);
    EXPECT_EQ(f.g->progressTotal, 10);

    f.g->surfacePassesEnabled = 1;
    f.settings.texturePreset = 6;
    f.H(2, 2) = 77;
    RenderSetUp(f.g);
    EXPECT_EQ(f.settings.surfacePassesOn, 1);
    EXPECT_EQ(f.settings.texturePassOn, 1);
    EXPECT_EQ(f.g->progressTotal, 6 * 10 + 7);
    EXPECT_EQ(f.H(2, 2), 0);  // the field is cleared for the surface passes
}

TEST(RenderSetUp, CopiesPicturesOnlyWhenChanged) {
    ShadeFixture f(4, 4);
    f.UseEnvironmentGrid(200);
    Canvas* texture = NewCanvas(256, 256);
    SetCanvasPixel(texture, 3, 5, RGBPixel{0, 55, 0});
    f.settings.textureCanvas = (intptr_t)texture;
    f.settings.environmentChanged = 0;
    f.SetUp();
    EXPECT_EQ(f.environment[5 * 512 + 7 * 4 + 1], 0);  // untouched
    f.settings.environmentChanged = 1;
    f.SetUp();
    const uint8* p = &f.environment[5 * 512 + 7 * 4];
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[1], 7);
    EXPECT_EQ(p[2], 5);
    EXPECT_EQ(p[3], 200);
    EXPECT_EQ(f.texture[5 * 256 + 3], 200);
    EXPECT_EQ(f.texture[0], 255);
    DeleteCanvas(texture);
}

struct AngleCase {
    float x, y, z;
    int32 azimuth, lift;
};

TEST(LightAngles, DerivedFromDirections) {
    const AngleCase cases[] = {
        {-0.42426406f, -0.42426406f, 0.8f, 225, 119},  // default light 1: float 0.8 lies above 0.8
        {0.42426406f, 0.42426406f, 0.8f, 45, 119},     // default light 2
        {0.0f, 0.0f, 1.0f, -90, 0},                    // the pad's centre
        {1.0f, 0.0f, 0.0f, 0, 600},                    // right
        {0.0f, 1.0f, -0.5f, 90, 900},                  // below
        {-1.0f, 0.0f, 0.5f, 180, 300},                 // left
        {0.0f, -1.0f, 0.5f, -90, 300},                 // above
        // Directions from a settings file are unchecked: far outside the pad
        // they keep their direction, and the lift its sign.
        {2.0e7f, 0.0f, -4.0e7f, 0, 2147483647},
        {-2.0e7f, 2.0e7f, 4.0e7f, 135, -2147483647 - 1},
    };
    ShadeFixture f(4, 4);
    for (const AngleCase& c : cases) {
        f.settings.light1Direction[0] = c.x;
        f.settings.light1Direction[1] = c.y;
        f.settings.light1Direction[2] = c.z;
        DeriveLightAngles(f.g);
        EXPECT_EQ(f.settings.light1Azimuth, c.azimuth) << c.x << "," << c.y;
        EXPECT_EQ(f.settings.light1Lift, c.lift) << c.z;
    }
}

TEST(LightAngles, CompassAngleClockwiseFromUp) {
    const Rect pad = {-33, -33, 33, 33};
    const struct {
        int16 h, v;
        int32 angle;
    } cases[] = {{0, 0, 0},     {0, -10, 0},     {10, 0, 90},  {0, 10, 180},
                 {-10, 0, 270}, {-14, -14, 315}, {10, -10, 45}};
    for (const auto& c : cases) EXPECT_EQ(CompassAngle(pad, c.h, c.v), c.angle) << c.h << "," << c.v;
}

}  // namespace
