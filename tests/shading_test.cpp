// The shading pass driven row by row over hand-made height fields: lighting
// terms, environment reflection and refraction, composition, blend modes,
// tarnish, the preview checkerboard and the grey path.
#include <gtest/gtest.h>

#include "shading/composition.h"
#include "shading/environment.h"
#include "shading_fixture.h"

namespace {

// Checks the shading pass against values worked out by hand. Most tests fill a small fixture's
// field, source and settings, call SetUp and ShadeAll, and read the output; the others call the
// tarnish, blend, spill and environment functions directly. Table-driven tests that render or
// sample the environment build a new fixture per case, because the environment coordinates persist
// between pixels and rows. Settings go in before SetUp, except the light lift, which is set after
// it.
int32 Flat(int32, int32) {
    return 0;
}
// Every cell has the same differences, 60 across and 60 down, so one expected value serves all
// pixels.
int32 TiltedPlane(int32 i, int32 j) {
    return 60 * (i + j);
}
// A repeatable uneven surface with heights between -78 and 198.
int32 Bumpy(int32 i, int32 j) {
    return ((i * 37 + j * 91) % 23) * 9 - ((i * j) % 7) * 13;
}

TEST(ShadingPass, StartFillsTables) {
    ShadeFixture f(5, 3);
    // Marks the whole column buffer, so the last check can show that the start of the pass resets
    // exactly one entry per pixel column and leaves the next one alone.
    f.column.assign(f.column.size(), -1);
    f.SetUp();
    // Both ends of each level's range, so a boundary moved by one step is caught.
    const int32 levels[][2] = {{0, 0},  {1, 0},  {2, 1},  {3, 2},  {5, 2},  {6, 3}, {11, 3},
                               {12, 4}, {22, 4}, {23, 5}, {45, 5}, {46, 6}, {64, 6}};
    for (const auto& l : levels) EXPECT_EQ(f.g->LevelTable[l[0]], l[1]) << l[0];
    const int32 offsets[7] = {0, 64, 96, 112, 120, 124, 126};
    for (int32 i = 0; i < 7; i++) EXPECT_EQ(f.g->MipOffset[i], offsets[i]);
    const int32 triangle[][2] = {{0, 0}, {1, 2}, {127, 254}, {128, 255}, {129, 253}, {255, 1}};
    for (const auto& t : triangle) EXPECT_EQ(f.g->TriangleTable[t[0]], t[1]) << t[0];
    for (int32 x = 0; x < 5; x++) EXPECT_EQ(LastEnvV(f.g)[x], 16);
    EXPECT_EQ(LastEnvV(f.g)[5], -1);
}

TEST(ShadingPass, FlatCellDiffuse) {
    // A flat cell: rawDiffuse 256, diffuse ((256 - glass) * reflectKeep) >> 8,
    // and for a white source under white light (255 * diffuse * 255) >> 16.
    const struct {
        // No picture is attached, so reflection only takes light away: a reflection of 50 gives
        // diffuse 128 and (255 * 128 * 255) >> 16 = 127, the same as half glass.
        int32 glassiness, reflection, expected;
    } cases[] = {{0, 0, 254}, {50, 0, 127}, {0, 50, 127}, {100, 0, 0}};
    for (const auto& c : cases) {
        ShadeFixture f(4, 2);
        f.FillField(Flat);
        f.FillSource(255, 255, 255);
        f.settings.glassiness = c.glassiness;
        f.settings.reflection = c.reflection;
        f.SetUp();
        f.ShadeAll();
        for (int32 y = 0; y < 2; y++)
            for (int32 x = 0; x < 4; x++)
                for (int32 k = 0; k < 3; k++)
                    ASSERT_EQ(f.Out(x, y)[k], c.expected) << c.glassiness << " " << c.reflection;
    }
}

TEST(ShadingPass, BackHighlightLightsTheGlassWithinTheGlareWidth) {
    // Full glass, no caustic: only the back highlight through the glass shows.
    // glareWidth 75: a lift of 0 gives back1 250, glassLight 166, output 164.
    const struct { int32 lift, expected; } cases[] = {{0, 164}, {200, 0}};
    for (const auto& c : cases) {
        ShadeFixture f(3, 1);
        f.FillField(Flat);
        f.FillSource(255, 255, 255);
        f.settings.glassiness = 100;
        f.settings.caustic = 0;
        // A peak of 300 gives a depth scale of 200. The field at 0 lies 300 from the profile's
        // end, which is capped to full depth, so all 166 gets through and (255 * 255 * 166) >> 16
        // = 164.
        f.g->ProfileTable[kProfileEntries - 1] = 300;
        f.g->profilePeak = 300;
        f.SetUp();
        // A lift of 200 is beyond the glare width of 75, so both distances go negative and the
        // highlight disappears.
        f.settings.light1Lift = c.lift;
        f.ShadeAll();
        EXPECT_EQ(f.Out(1, 0)[0], c.expected) << c.lift;
    }
}

TEST(ShadingPass, DiagnosticBlendModes) {
    const struct {
        const char* what;
        int32 (*field)(int32, int32);
        int32 blendMode, tarnish, glassiness;
        int32 expected;
    } cases[] = {
        {"tarnish without tarnish", Bumpy, 11, 0, 0, 0},
        {"caustic without glass", TiltedPlane, 12, 0, 0, 0},
        {"caustic with full glass", TiltedPlane, 12, 0, 100, 255},
    };
    for (const auto& c : cases) {
        ShadeFixture f(6, 4);
        f.FillField(c.field);
        f.FillSource(255, 255, 255);
        f.settings.blendMode = c.blendMode;
        f.settings.tarnish = c.tarnish;
        f.settings.glassiness = c.glassiness;
        // At a height of 35 the caustic floor is 0 and its slope factor 256, so the strength
        // depends on the field and the glass. The caustic gain is proportional to the glass, which
        // is why the case without glass is black.
        f.settings.height = 35;
        f.settings.caustic = 100;
        f.settings.causticGrey = 1;
        f.SetUp();
        f.ShadeAll();
        for (int32 y = 0; y < 4; y++)
            for (int32 x = 0; x < 6; x++)
                for (int32 k = 0; k < 3; k++)
                    ASSERT_EQ(f.Out(x, y)[k], c.expected) << c.what << " " << x << "," << y;
    }
}

TEST(ShadingPass, TarnishModeShowsTheCurvature) {
    // One cell above its flat surroundings: the curvature filter is positive
    // only at that cell.
    ShadeFixture f(6, 6);
    f.FillField(Flat);
    // The centre gives 132 * 100, and with gain 1280 that is far past the cap of 256, written as
    // 255. Surrounding cells see the peak through zero or positive weights, which become zero once
    // negated.
    f.H(3, 3) = 100;
    f.FillSource(255, 255, 255);
    f.settings.blendMode = 11;
    f.settings.tarnish = 100;
    f.SetUp();
    f.ShadeAll();
    for (int32 y = 0; y < 6; y++)
        for (int32 x = 0; x < 6; x++)
            EXPECT_EQ(f.Out(x, y)[0], (x == 3 && y == 3) ? 255 : 0) << x << "," << y;
}

TEST(Tarnish, RowFromTheCurvatureFilter) {
    ShadeFixture f(6, 6);
    f.settings.tarnish = 100;  // t = 250, gain = 1280
    f.FillField(Flat);
    // Called without SetUp: the row depends only on the field, the settings and the sizes the
    // fixture has already planned.
    ComputeTarnishRow(f.g, 3);
    for (int32 x = 0; x < 6; x++) EXPECT_EQ(TarnishRow(f.g)[x], 0);
    // A cell 1 above its flat surroundings: c = 132, (1280 * 132) >> 12 = 41.
    f.H(2, 3) = 1;
    ComputeTarnishRow(f.g, 3);
    EXPECT_EQ(TarnishRow(f.g)[2], 41);
    // The neighbour sees the raised cell through weight 14, so its negated sum is -14 and is cut
    // to zero.
    EXPECT_EQ(TarnishRow(f.g)[1], 0);
    // A sunken cell gets none.
    f.H(2, 3) = -1;
    ComputeTarnishRow(f.g, 3);
    EXPECT_EQ(TarnishRow(f.g)[2], 0);
    // Indices above the field's top and left of its left edge read row and
    // column 0: at the corner that cell carries nine weights, -80 in all,
    // so c = 80 and (1280 * 80) >> 12 = 25; two columns on it carries +7.
    f.FillField(Flat);
    f.H(0, 0) = 1;
    ComputeTarnishRow(f.g, 0);
    EXPECT_EQ(TarnishRow(f.g)[0], 25);
    EXPECT_EQ(TarnishRow(f.g)[2], 0);
}

TEST(Blend, Modes) {
    ShadeFixture f(1, 1);
    // SetUp fills the triangle table whose weights the mode 2 results follow: a source of 255 has
    // weight 1, so (200 + 254 * 255) >> 8 = 253.
    f.SetUp();
    const struct {
        // o is the composed value and s the source. Products are shifted by 8, not divided by 255,
        // so multiplying 255 by 255 gives 254.
        int32 mode, o, s, expected;
    } cases[] = {
        {1, 200, 10, 200},  {2, 200, 0, 0},     {2, 200, 255, 253}, {2, 200, 128, 199},  {3, 200, 255, 255},
        {3, 100, 128, 150}, {4, 255, 0, 254},   {4, 0, 0, 0},       {5, 100, 200, 200},  {5, 200, 100, 200},
        {6, 100, 200, 100}, {6, 200, 100, 100}, {7, 200, 100, 255}, {7, 20, 30, 50},     {8, 100, 200, 0},
        {8, 200, 50, 150},  {9, 255, 255, 254}, {10, 0, 255, 254},  {10, 255, 255, 255}, {11, 77, 9, 77},
        {12, 77, 9, 77},    {0, 77, 9, 77},     {13, 77, 9, 77},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BlendChannel(f.g, c.mode, c.o, c.s), c.expected) << c.mode << " " << c.o << " " << c.s;
}

TEST(Blend, SpillOverBrightChannels) {
    // The excess is weighted 3, 6 and 1 for red, green and blue, then scaled by 150/256. For 300,
    // 300, 0 that is 45 * 9 = 405, then 237, all of it going to blue. Channels over the limit keep
    // their value here.
    const struct {
        int32 in[3], out[3];
    } cases[] = {
        {{355, 0, 0}, {355, 87, 87}},        // ((100 * 3 * 150) >> 8) >> 1
        {{0, 300, 10}, {79, 300, 89}},       // green: E = (270 * 150) >> 8 = 158, halved
        {{0, 0, 355}, {29, 29, 355}},        // blue: E = (100 * 150) >> 8 = 58
        {{300, 300, 0}, {300, 300, 237}},    // red and green into blue
        {{300, 0, 300}, {300, 105, 300}},    // red and blue into green
        {{0, 300, 300}, {184, 300, 300}},    // green and blue into red
        {{300, 300, 300}, {300, 300, 300}},  // all over: nowhere to go
        {{255, 255, 255}, {255, 255, 255}},
    };
    for (const auto& c : cases) {
        // The function changes the array in place, so the constant case is copied first.
        int32 o[3] = {c.in[0], c.in[1], c.in[2]};
        SpillOverBright(o);
        for (int32 k = 0; k < 3; k++)
            EXPECT_EQ(o[k], c.out[k]) << c.in[0] << "," << c.in[1] << "," << c.in[2];
    }
}

TEST(ShadingPass, PreviewShowsTheCheckerboardOutsideTheSelection) {
    // Sixteen pixels each way cover two checkerboard squares in both directions. The fixture's
    // mask is all zero, so any trace of the bumpy render would alter the expected 254 and 203.
    ShadeFixture f(16, 16);
    f.FillField(Bumpy);
    f.FillSource(90, 20, 200);
    f.settings.previewMode = 1;
    f.SetUp();
    f.ShadeAll();
    for (int32 y = 0; y < 16; y++)
        for (int32 x = 0; x < 16; x++)
            for (int32 k = 0; k < 3; k++)
                ASSERT_EQ(f.Out(x, y)[k], ((x ^ y) & 8) ? 203 : 254) << x << "," << y;
}

TEST(ShadingPass, GreyPathWritesOneByte) {
    // A flat surface under white light: (200 * 256 * 255) >> 16 = 199 on
    // every channel, grey (199 * 256) >> 8 = 199.
    for (int32 planes : {1, 2, 4}) {
        ShadeFixture f(5, 2, planes);
        f.FillField(Flat);
        // The extra planes hold a different value, so reading any byte but the pixel's first would
        // change the grey result.
        for (int32 i = 0; i < (int32)f.source.size(); i++) f.source[i] = (i % planes == 0) ? 200 : 17;
        f.SetUp();
        f.ShadeAll();
        for (int32 y = 0; y < 2; y++) {
            for (int32 x = 0; x < 5; x++) {
                EXPECT_EQ(f.Out(x, y)[0], 199) << planes;
                // The other planes must still hold the fixture's filler, as must the four spare
                // bytes checked after each row.
                for (int32 k = 1; k < planes; k++) EXPECT_EQ(f.Out(x, y)[k], 0xEE) << planes;
            }
            for (int32 b = 5 * planes; b < f.outRowBytes; b++) EXPECT_EQ(f.dest[y * f.outRowBytes + b], 0xEE);
        }
    }
}

TEST(ShadingPass, MissingBufferEndsTheRowUnwritten) {
    ShadeFixture f(4, 1);
    f.SetUp();
    // ShadeRow is called directly because ShadeAll would set the input pointer again. The output
    // pointer is valid, so the untouched filler shows that nothing was written through it.
    f.record.inData = nullptr;
    f.record.outData = f.dest.data();
    ShadeRow(f.g, 0);
    EXPECT_EQ(f.result, memFullErr);
    for (uint8 b : f.dest) ASSERT_EQ(b, 0xEE);
}

TEST(Environment, FlatSurfaceSamplesByNeighbourMovement) {
    // Full reflection of a picture whose pixel (x, y) is (x, y, 200): the
    // output is the sampled pixel. The first pixel of a row and the first row
    // step by 16 (level 4, block 120); inside, level 0 samples (32, 32).
    ShadeFixture f(3, 2);
    f.FillField(Flat);
    f.FillSource(255, 255, 255);
    f.UseEnvironmentGrid(200);
    // Full reflection leaves no diffuse light, and zero gloss removes the highlights, so the
    // picture's own values reach the output.
    f.settings.reflection = 100;
    f.settings.gloss = 0;
    f.SetUp();
    f.ShadeAll();
    // Indexed by row, pixel, then across and down. The across history restarts with each row, so
    // the first pixel is 122 again in row 1; the down history is per column, so only row 0 has 122
    // there.
    const int32 expected[2][3][2] = {{{122, 122}, {32, 122}, {32, 122}}, {{122, 32}, {32, 32}, {32, 32}}};
    for (int32 y = 0; y < 2; y++) {
        for (int32 x = 0; x < 3; x++) {
            EXPECT_EQ(f.Out(x, y)[0], expected[y][x][0]) << x << "," << y;
            EXPECT_EQ(f.Out(x, y)[1], expected[y][x][1]) << x << "," << y;
            EXPECT_EQ(f.Out(x, y)[2], 200);
        }
    }
}

TEST(Environment, ReflectionAndRefractionSamplePositions) {
    // A single white environment pixel shows which samples the lookup takes.
    const struct {
        // Starting from 32 there is no step, so level 0 is read at 32 and, mirrored, at 63 - 32 =
        // 31. Starting from 16 the step is 16, which moves the pair to 122 and 121.
        int32 lastU, lastV, markerColumn, markerRow;
        bool reflects, refracts;
    } cases[] = {
        {32, 32, 32, 32, true, false},
        {32, 32, 31, 31, false, true},
        {16, 16, 122, 122, true, false},
        {16, 16, 121, 121, false, true},
    };
    for (const auto& c : cases) {
        ShadeFixture f(2, 1);
        f.SetUp();
        // Placed after SetUp, so the set-up cannot overwrite it. Only bytes 1 to 3 of the sample
        // carry colour.
        uint8* marker = &f.environment[c.markerRow * 512 + c.markerColumn * 4];
        marker[1] = marker[2] = marker[3] = 255;
        // Constants are given by hand, bypassing the settings. With a slope measure of 0 and half
        // glass the fresnel weight is 128, so reflection is (255 * 64) >> 8 = 63 and refraction
        // (255 * 255 * 16) >> 15 = 31.
        RowConstants rc = {};
        rc.glass = 128;
        rc.reflectAmount = 128;
        rc.reflectKeep = 128;
        f.g->lastEnvU = c.lastU;
        LastEnvV(f.g)[1] = c.lastV;
        HeightCell h = {50, 50, 50, 50};
        SourcePixel s = {{255, 255, 255}};
        EnvironmentTerms env = {};
        EnvironmentLookup(f.g, 1, h, 0, s, rc, &f.g->lastEnvU, &env);
        // fresnel 128, reflectWeight 64, refractWeight 16.
        EXPECT_EQ(env.reflection[0], c.reflects ? 63 : 0) << c.markerColumn;
        EXPECT_EQ(env.refraction[0], c.refracts ? 31 : 0) << c.markerColumn;
        // The lookup must store the new coordinates, since the next pixel and the next row choose
        // their level from them.
        EXPECT_EQ(f.g->lastEnvU, 32);
        EXPECT_EQ(LastEnvV(f.g)[1], 32);
    }
}

TEST(Environment, SteepDifferencesReachThePictureEdges) {
    const struct {
        // 2000 is just past the angle table's last index, 1999, and 5000 far past it; both must
        // give the edge coordinate, 63 or 0, rather than run outside the table or the picture.
        int32 difference, coordinate;
    } cases[] = {{2000, 63}, {5000, 63}, {-2000, 0}, {-5000, 0}, {0, 32}};
    for (const auto& c : cases) {
        ShadeFixture f(1, 1);
        f.SetUp();
        RowConstants rc = {};
        rc.reflectAmount = 256;
        HeightCell h = {0, c.difference, c.difference, 0};
        SourcePixel s = {{0, 0, 0}};
        EnvironmentTerms env = {};
        EnvironmentLookup(f.g, 0, h, 0, s, rc, &f.g->lastEnvU, &env);
        EXPECT_EQ(f.g->lastEnvU, c.coordinate) << c.difference;
        EXPECT_EQ(LastEnvV(f.g)[0], c.coordinate) << c.difference;
    }
}

TEST(Environment, ReflectionIsUniformWithoutGlass) {
    const struct {
        int32 glassiness;
        bool uniform;
    } cases[] = {{0, true}, {50, false}};
    for (const auto& c : cases) {
        ShadeFixture f(8, 8);
        f.FillField(Bumpy);
        f.FillSource(255, 255, 255);
        f.UseEnvironmentGrid(100);
        // The grid is replaced with a single colour, so where a sample falls no longer matters and
        // any variation must come from the reflection weight.
        for (int32 y = 0; y < 128; y++)
            for (int32 x = 0; x < 128; x++)
                SetCanvasPixel(f.environmentCanvas, x, y, RGBPixel{100, 100, 100});
        f.settings.reflection = 100;
        f.settings.gloss = 0;
        f.settings.caustic = 0;
        f.settings.glassiness = c.glassiness;
        f.SetUp();
        f.ShadeAll();
        // Without glass each byte must be exactly 100. With half glass the weight follows the
        // slope, so the comparison is with the first pixel, and one differing byte is enough.
        bool same = true;
        for (int32 y = 0; y < 8; y++)
            for (int32 x = 0; x < 8; x++)
                for (int32 k = 0; k < 3; k++)
                    same = same && f.Out(x, y)[k] == (c.uniform ? 100 : f.Out(0, 0)[k]);
        EXPECT_EQ(same, c.uniform) << c.glassiness;
    }
}

}  // namespace
