// Procedural textures: preset kinds, sizes, wrap of the walk textures,
// randomness and reproducibility, and values no preset produces.
#include <gtest/gtest.h>

#include "core/random.h"
#include "pictures/texture_generator.h"
#include "texture_fixture.h"

namespace {

// Draws textures into a canvas held in memory and checks the pixels, the stored parameters and the
// wave table. A test makes the canvas and buffers, seeds the generator where the pixels must be
// repeatable, sets the preset and then calls RegenerateTexture, which reads its input from the
// settings and writes the parameters and size back there. The random state lives in the global
// block and moves on with each texture, so two calls match only after the same seed. AllGrey
// confirms equal channels, which lets other checks read green alone.
bool AllGrey(TextureFixture& f) {
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            const RGBPixel p = GetCanvasPixel(f.Canvas(), x, y);
            if (p.red != p.green || p.green != p.blue) return false;
        }
    }
    return true;
}

TEST(TextureGenerator, PresetOneIsFlatGrey) {
    TextureFixture f;
    f.MakeCanvasAndBuffers();
    f.settings.texturePreset = 1;
    RegenerateTexture(f.g);
    EXPECT_EQ(f.settings.textureWidth, 256);
    EXPECT_EQ(f.settings.textureHeight, 256);
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) ASSERT_EQ(GetCanvasPixel(f.Canvas(), x, y).blue, 192) << x << "," << y;
    }
    // Blue was compared with 192 above, so equal channels extend that to red and green.
    EXPECT_TRUE(AllGrey(f));
}

TEST(TextureGenerator, WalkPresetsWrapAfter240Rows) {
    for (int preset = 2; preset <= 5; ++preset) {
        TextureFixture f;
        f.MakeCanvasAndBuffers();
        SeedRandom(f.g, 1234 + preset);
        f.settings.texturePreset = preset;
        RegenerateTexture(f.g);
        EXPECT_EQ(f.settings.textureWidth, 256) << preset;
        EXPECT_EQ(f.settings.textureHeight, 240) << preset;
        EXPECT_EQ(f.settings.texturePattern, 1) << preset;
        // Row 239 repeats row 0, so the 240 rows reported as the height close on themselves. The
        // canvas still has 256 rows, and AllGrey reads the 16 below as well.
        for (int x = 0; x < 256; ++x) ASSERT_EQ(f.Grey(x, 0), f.Grey(x, 239)) << preset << " x " << x;
        EXPECT_TRUE(AllGrey(f)) << preset;
    }
}

TEST(TextureGenerator, PresetsSetParametersAndSizes) {
    struct Case {
        int preset, pattern, coarseness, roughness, wave, bias, height;
    };
    // Preset 6, for example, must store pattern 10, coarseness 3, roughness 4, wave 3 and bias 40
    // with height 256; preset 3 is the one walk in the list, hence its 240.
    const Case cases[] = {
        {6, 10, 3, 4, 3, 40, 256},  {7, 7, 2, 5, 55, 0, 256}, {8, 6, 2, 5, 3, 0, 256},
        {9, 9, 3, 5, 3, 0, 256},    {10, 9, 3, 5, 3, 0, 256}, {11, 9, 3, 5, 3, 0, 256},
        {12, 10, 3, 5, 2, 40, 256}, {3, 1, 1, 5, 3, 0, 240},
    };
    for (const Case& c : cases) {
        TextureFixture f;
        f.MakeCanvasAndBuffers();
        f.settings.texturePreset = c.preset;
        RegenerateTexture(f.g);
        EXPECT_EQ(f.settings.texturePattern, c.pattern) << c.preset;
        EXPECT_EQ(f.settings.textureCoarseness, c.coarseness) << c.preset;
        EXPECT_EQ(f.settings.textureRoughness, c.roughness) << c.preset;
        EXPECT_EQ(f.settings.textureWave, c.wave) << c.preset;
        EXPECT_EQ(f.settings.textureBias, c.bias) << c.preset;
        EXPECT_EQ(f.settings.textureWidth, 256) << c.preset;
        EXPECT_EQ(f.settings.textureHeight, c.height) << c.preset;
        EXPECT_TRUE(AllGrey(f)) << c.preset;
    }
}

TEST(TextureGenerator, WaveTablesFollowAmplitudeAndWave) {
    TextureFixture f;
    f.MakeCanvasAndBuffers();
    f.settings.texturePreset = 2;  // sawtooth, amplitude -0.25
    RegenerateTexture(f.g);
    // Entry i is i * -0.25 cut toward zero here, so 239 gives -59.75 and is stored as -59. The
    // last sixteen entries lead back toward 0, from -62 at 240 to -2 at 255.
    EXPECT_EQ(f.g->WaveTable[100], -25);
    EXPECT_EQ(f.g->WaveTable[239], -59);
    EXPECT_EQ(f.g->WaveTable[240], -62);
    EXPECT_EQ(f.g->WaveTable[255], -2);
    f.settings.texturePreset = 7;  // wave 55: the 90 is in radians
    // The fixture is used again, so a wave table left over from the preset before would fail the
    // next checks.
    RegenerateTexture(f.g);
    EXPECT_EQ(f.g->WaveTable[0], 425);
    EXPECT_EQ(f.g->WaveTable[100], 345);
    EXPECT_EQ(f.g->WaveTable[255], 169);
    f.settings.texturePreset = 4;  // raised half sine, amplitude 0.25
    RegenerateTexture(f.g);
    // Zeros at 0, 63 and 200 around 63 at entry 128 pin a single hump in the middle of the table.
    EXPECT_EQ(f.g->WaveTable[0], 0);
    EXPECT_EQ(f.g->WaveTable[63], 0);
    EXPECT_EQ(f.g->WaveTable[128], 63);
    EXPECT_EQ(f.g->WaveTable[200], 0);
}

TEST(TextureGenerator, RandomButReproducible) {
    // Preset 1 is left out because it takes no random numbers and would come out equal every time.
    for (int preset = 2; preset <= 12; ++preset) {
        TextureFixture f;
        f.MakeCanvasAndBuffers();
        f.settings.texturePreset = preset;
        SeedRandom(f.g, 77);
        RegenerateTexture(f.g);
        const std::vector<uint8> first = f.Pixels();
        // Without a new seed the generator goes on from where the first texture left it, so the
        // pixels must differ. Seeding with 77 again must bring the first ones back, whatever the
        // canvas and tables held in between.
        RegenerateTexture(f.g);
        EXPECT_NE(first, f.Pixels()) << preset;
        SeedRandom(f.g, 77);
        RegenerateTexture(f.g);
        EXPECT_EQ(first, f.Pixels()) << preset;
    }
}

TEST(TextureGenerator, NothingWithoutCanvasBuffersOrForPictures) {
    {
        TextureFixture f;  // no canvas, no buffers
        f.settings.texturePreset = 2;
        RegenerateTexture(f.g);
        // The parameters are stored even when nothing can be drawn, but the height stays 256: a
        // walk preset gets its 240 only when it draws.
        EXPECT_EQ(f.settings.textureHeight, 256);
        EXPECT_EQ(f.settings.texturePattern, 1);
        EXPECT_EQ(f.settings.textureWave, 1);
    }
    {
        TextureFixture f;
        f.MakeCanvasAndBuffers();
        // One missing buffer is enough to stop the drawing; preset 1 would otherwise leave 192 in
        // the canvas.
        f.g->buffers[kColumnBuffer].data = nullptr;
        f.settings.texturePreset = 1;
        RegenerateTexture(f.g);
        EXPECT_EQ(f.Grey(10, 10), 0);
    }
    {
        TextureFixture f;
        f.MakeCanvasAndBuffers();
        f.settings.texturePreset = 13;
        // A width other than 256 shows that preset 13 leaves the stored size alone.
        f.settings.textureWidth = 20;
        RegenerateTexture(f.g);
        EXPECT_EQ(f.Grey(10, 10), 0);
        EXPECT_EQ(f.settings.textureWidth, 20);
    }
}

// Parameters that only a settings file can bring (a preset outside 1..13
// keeps the stored ones) draw safely: unknown patterns draw nothing, other
// out-of-range values are taken as the nearest valid ones.
TEST(TextureGenerator, StoredParametersOutsideThePresets) {
    struct Case {
        int pattern, coarseness, roughness, wave, bias;
        bool draws;
    };
    // The biases of 2000000000 either way fit a 32-bit int but leave little room below 2147483647,
    // so arithmetic on them before they are limited could overflow.
    const Case cases[] = {
        {15, 1, 5, 1, 0, false},        {991, 3, 5, 3, 0, false},
        {13, 1, 5, 10, 0, false},       {1, -7, 99, 1234, 0, true},
        {6, 1, 1, 3, 0, true},          {7, 9, -3, 55, 0, true},
        {9, 0, 0, 2, 2000000000, true}, {10, 7, 11, 3, -2000000000, true},
    };
    for (const Case& c : cases) {
        TextureFixture f;
        f.MakeCanvasAndBuffers();
        f.settings.texturePreset = 0;
        f.settings.texturePattern = c.pattern;
        f.settings.textureCoarseness = c.coarseness;
        f.settings.textureRoughness = c.roughness;
        f.settings.textureWave = c.wave;
        f.settings.textureBias = c.bias;
        RegenerateTexture(f.g);
        // The stored pattern stays as it was, even an unknown one, while the width is set to 256
        // whether or not anything is drawn.
        EXPECT_EQ(f.settings.texturePattern, c.pattern);
        EXPECT_EQ(f.settings.textureWidth, 256);
        bool drawn = false;
        // The canvas starts at zero, so a single non-zero byte proves that something was drawn.
        for (uint8 b : f.Pixels()) drawn = drawn || b != 0;
        EXPECT_EQ(drawn, c.draws) << c.pattern;
    }
    // Roughness 9 and coarseness 0 draw as roughness 5 and coarseness 1.
    TextureFixture a, b;
    for (TextureFixture* f : {&a, &b}) {
        f->MakeCanvasAndBuffers();
        // Equal seeds leave roughness and coarseness as the only differences between the two
        // fixtures.
        SeedRandom(f->g, 5);
        f->settings.texturePreset = 0;
        f->settings.texturePattern = 6;
        f->settings.textureWave = 3;
    }
    a.settings.textureRoughness = 9;
    a.settings.textureCoarseness = 0;
    b.settings.textureRoughness = 5;
    b.settings.textureCoarseness = 1;
    RegenerateTexture(a.g);
    RegenerateTexture(b.g);
    EXPECT_EQ(a.Pixels(), b.Pixels());
}

// Every preset's pixels for a known seed, and the number of random draws it
// takes: the walk draws its column states and then one per pixel of the eight
// warm-up rows and the 256 kept rows, the cells draw 1025 table entries, the
// noise 2048, the flat grey none.
TEST(TextureGenerator, EveryPresetDrawsItsExactTexture) {
    const struct {
        int32 preset;
        uint32 digest;
        int32 draws;
    } cases[] = {
        {1, 0x70509dc5u, 0},
        {2, 0x7f13d452u, 256 + 264 * 256},
        {3, 0x7aa17484u, 256 + 264 * 256},
        {4, 0xaf1e2ed2u, 256 + 264 * 256},
        {5, 0x73211cb0u, 256 + 264 * 256},
        {6, 0x29577c9eu, 2048},
        {7, 0xb356a592u, 1025},
        {8, 0xcc3c3c9eu, 1025},
        {9, 0xaf7f4984u, 2048},
        {10, 0xd06fb452u, 2048},
        {11, 0x5171fba9u, 2048},
        {12, 0x978d4418u, 2048},
    };
    for (const auto& c : cases) {
        TextureFixture f;
        f.MakeCanvasAndBuffers();
        f.settings.texturePreset = c.preset;
        // The digests of the random presets hold for these seeds only, 12347 for preset 2, so a
        // change here would need new ones.
        const uint32 seed = 12345u + (uint32)c.preset;
        SeedRandom(f.g, seed);
        RegenerateTexture(f.g);
        uint32 digest = 2166136261u;
        for (int y = 0; y < 256; ++y) {
            for (int x = 0; x < 256; ++x) {
                // Multiplying after each xor makes the digest depend on the order of the pixels as
                // well as their values, so the row by row scan must stay; the unsigned product
                // wraps at 32 bits by definition.
                digest ^= (uint32)f.Grey(x, y);
                digest *= 16777619u;
            }
        }
        EXPECT_EQ(digest, c.digest) << "preset " << c.preset;

        // A second, zeroed global block serves only to hold a random state. It starts from the
        // same seed and skips the expected number of draws, 67840 for a walk preset.
        FilterGlobals* counter = (FilterGlobals*)calloc(1, sizeof(FilterGlobals));
        SeedRandom(counter, seed);
        for (int32 i = 0; i < c.draws; ++i) NextRandom(counter);
        // The next values agree when both generators stand at the same place, so a draw too many
        // or too few shows up even if the pixels are right.
        EXPECT_EQ(NextRandom(f.g), NextRandom(counter)) << "preset " << c.preset;
        free(counter);
    }
}

}  // namespace
