// The Randomize button's draws: fields of known seeds in the fixed order of
// draws, the discarded draws of RandomInRange, and single draws as they land.
#include <gtest/gtest.h>

#include <vector>

#include "core/random.h"
#include "preview/randomizer.h"
#include "texture_fixture.h"

namespace {

// The seed whose first draw is the value: the generator's state after one
// step is value << 16, solved back through the multiplier's inverse.
uint32 SeedWithFirstDraw(uint32 value) {
    uint32 inverse = 1;
    for (int i = 0; i < 5; ++i) inverse *= 2u - 214013u * inverse;  // Newton's step, mod 2^32
    return ((value << 16) - 2531011u) * inverse;
}

TEST(Randomizer, KnownSeedsGiveKnownLooks) {
    struct Case {
        uint32 seed;
        int32 textureAmount, reflection, height, radius, blendMode, spareChoice, shape, gloss, glare,
            iriColors, iridescence, tarnish;
        uint16 light1[3], light2[3], tarnishColour[3];
        int32 glassiness, caustic, textureScale;
    };
    const Case cases[] = {
        {1,
         -98,
         42,
         30,
         27,
         1,
         2,
         2,
         18,
         89,
         53,
         46,
         20,
         {5120, 61952, 17408},
         {16384, 26112, 53248},
         {27392, 50176, 12288},
         3,
         90,
         39},
        // The blend draw's low bits are 0 here: the mode is drawn too.
        {42,
         -90,
         25,
         22,
         36,
         6,
         2,
         11,
         15,
         37,
         56,
         23,
         15,
         {55040, 22784, 9472},
         {64768, 11520, 8704},
         {42752, 6656, 11008},
         85,
         78,
         71},
        {1766000000,
         -63,
         91,
         -7,
         46,
         1,
         3,
         3,
         2,
         63,
         40,
         46,
         7,
         {11520, 54528, 16896},
         {48128, 15104, 26624},
         {38144, 57856, 44544},
         22,
         73,
         50},
    };
    for (const Case& c : cases) {
        TextureFixture f;
        FilterSettings before = f.settings;
        SeedRandom(f.g, c.seed);
        RandomizeSettings(f.g);
        const FilterSettings& s = f.settings;
        const std::vector<int32> got = {s.textureAmount, s.reflection,  s.height,      s.radius,
                                        s.blendMode,     s.spareChoice, s.shape,       s.gloss,
                                        s.glare,         s.iriColors,   s.iridescence, s.tarnish,
                                        s.glassiness,    s.caustic,     s.textureScale};
        const std::vector<int32> want = {c.textureAmount, c.reflection,  c.height,      c.radius,
                                         c.blendMode,     c.spareChoice, c.shape,       c.gloss,
                                         c.glare,         c.iriColors,   c.iridescence, c.tarnish,
                                         c.glassiness,    c.caustic,     c.textureScale};
        EXPECT_EQ(got, want) << "seed " << c.seed;
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(s.light1Color[k], c.light1[k]) << "seed " << c.seed;
            EXPECT_EQ(s.light2Color[k], c.light2[k]) << "seed " << c.seed;
            EXPECT_EQ(s.tarnishColor[k], c.tarnishColour[k]) << "seed " << c.seed;
        }
        // What the randomizer leaves alone.
        EXPECT_EQ(s.light1Direction[0], before.light1Direction[0]);
        EXPECT_EQ(s.texturePreset, before.texturePreset);
        EXPECT_EQ(s.causticGrey, before.causticGrey);
        EXPECT_EQ(s.autoPreview, before.autoPreview);
        EXPECT_EQ(s.previewScale, before.previewScale);
        // The same seed gives the same look again.
        SeedRandom(f.g, c.seed);
        RandomizeSettings(f.g);
        EXPECT_EQ(f.settings.textureScale, c.textureScale);
    }
}

TEST(Randomizer, SingleDrawsLandAsTheyShould) {
    struct Case {
        uint32 firstDraw;
        int32 lo, hi;
        int32 value;
        int32 drawsUsed;
    };
    const Case cases[] = {
        // 4095 and then 3113 give bits 255 and 194, both past 100: the third
        // draw, 17950, gives 97.
        {4095, 0, 100, 97, 3},
        {16, 0, 50, 1, 1},         // the radius step: 16 gives 1
        {15, 0, 50, 0, 1},         // below 16 gives 0
        {4095, -100, 100, 94, 2},  // 155 is past 100; -100 + 194
    };
    for (const Case& c : cases) {
        TextureFixture f;
        const uint32 seed = SeedWithFirstDraw(c.firstDraw);
        SeedRandom(f.g, seed);
        ASSERT_EQ(NextRandom(f.g), (int32)c.firstDraw);
        SeedRandom(f.g, seed);
        EXPECT_EQ(RandomInRange(f.g, c.lo, c.hi), c.value) << c.firstDraw;
        // The draw after the used ones comes next.
        TextureFixture reference;
        SeedRandom(reference.g, seed);
        for (int32 i = 0; i < c.drawsUsed; ++i) NextRandom(reference.g);
        EXPECT_EQ(NextRandom(f.g), NextRandom(reference.g));
    }

    // A colour channel drawn from 300 is 44 * 256.
    TextureFixture f;
    SeedRandom(f.g, SeedWithFirstDraw(300));
    uint16 colour[3] = {1, 1, 1};
    RandomColour(f.g, colour);
    EXPECT_EQ(colour[0], 11264);
    EXPECT_EQ(colour[1] & 255, 0);
    EXPECT_EQ(colour[2] & 255, 0);
}

TEST(Randomizer, EveryRangeStaysWithinItsBounds) {
    const int32 ranges[][2] = {{-100, 100}, {0, 100}, {-70, 70}, {0, 50}, {1, 10},
                               {1, 3},      {1, 13},  {0, 60},   {30, 75}};
    TextureFixture f;
    SeedRandom(f.g, 7);
    for (const auto& r : ranges) {
        std::vector<int> seen(r[1] - r[0] + 1, 0);
        for (int i = 0; i < 4000; ++i) {
            const int32 v = RandomInRange(f.g, r[0], r[1]);
            ASSERT_GE(v, r[0]);
            ASSERT_LE(v, r[1]);
            ++seen[v - r[0]];
        }
        // Both ends are reached.
        EXPECT_GT(seen.front(), 0) << r[0] << ".." << r[1];
        EXPECT_GT(seen.back(), 0) << r[0] << ".." << r[1];
    }
}

}  // namespace
