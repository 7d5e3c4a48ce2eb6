// Spectral colour tables: the solved spectral colours, the film spectrum, the
// caustic spectrum, the film tint and the caustic colour selection.
#include <gtest/gtest.h>

#include "shading/spectral_tables.h"
#include "shading_fixture.h"

namespace {

// Checks the colour tables from single colours up to the choice made for a pass. The first test
// calls the conversion by itself; the spectrum tests run one builder on a fresh fixture and read
// the integer tables back from its global block. The tint and caustic colour tests change the
// settings first and call SetUp afterwards, since the tables they read depend on those settings.
TEST(SpectralColour, PrimariesSolveToUnitChannels) {
    const struct {
        float x, y;
        float r, g, b;
    } cases[] = {{0.64f, 0.33f, 1, 0, 0}, {0.29f, 0.60f, 0, 1, 0}, {0.15f, 0.06f, 0, 0, 1}};
    for (const auto& c : cases) {
        // The three chromaticity coordinates sum to 1, so z is what x and y leave: 0.64 and 0.33
        // give 0.03.
        SpectralRGB rgb = SpectralColour(c.x, c.y, 1.0f - (c.x + c.y));
        EXPECT_NEAR(rgb.r, c.r, 1e-5);
        EXPECT_NEAR(rgb.g, c.g, 1e-5);
        EXPECT_NEAR(rgb.b, c.b, 1e-5);
    }
    // Outside the gamut the negative components are cut to 0.
    SpectralRGB green500 = SpectralColour(0.0082f, 0.5384f, 1.0f - (0.0082f + 0.5384f));
    EXPECT_EQ(green500.r, 0.0f);
    EXPECT_GT(green500.g, 0.0f);
}

TEST(FilmSpectrum, ZeroRangesOutsideTheGamut) {
    ShadeFixture f(4, 4);
    BuildFilmSpectrum(f.g);
    for (int32 k = 0; k < kSpectrumRows; k++) {
        int32 lambda = 380 + 5 * k;
        // The bounds are inclusive, and where two zero ranges overlap a single channel is left:
        // only blue at 465 nm (row 17), only green from 515 to 550 nm, only red from 610 nm on.
        bool redZero = lambda >= 465 && lambda <= 550;
        bool greenZero = lambda <= 465 || lambda >= 610;
        bool blueZero = lambda >= 515;
        EXPECT_EQ(f.g->FilmSpectrum[0][k] == 0, redZero) << lambda;
        EXPECT_EQ(f.g->FilmSpectrum[1][k] == 0, greenZero) << lambda;
        EXPECT_EQ(f.g->FilmSpectrum[2][k] == 0, blueZero) << lambda;
    }
    for (int32 c = 0; c < 3; c++) {
        int32 sum = 0;
        // Each entry counts twice in the stored sum, so entries of 3 and 4 alone would give 14.
        for (int32 k = 0; k < kSpectrumRows; k++) sum += 2 * f.g->FilmSpectrum[c][k];
        EXPECT_EQ(f.g->filmSpectrumSum[c], sum);
    }
}

TEST(CausticSpectrum, SmoothedAndShiftedIntoNinetyThreeSlots) {
    ShadeFixture f(4, 4);
    BuildCausticSpectrum(f.g);
    for (int32 c = 0; c < 3; c++) {
        EXPECT_EQ(f.g->CausticSpectrum[c][0], 0);
        // The last slot averages only the 780 nm row, whose weight is 0.
        EXPECT_EQ(f.g->CausticSpectrum[c][92], 0);
    }
    // Green peaks in the middle of the table, red towards the end, blue early.
    int32 peak[3] = {0, 0, 0};
    for (int32 c = 0; c < 3; c++)
        for (int32 i = 0; i < kCausticSlots; i++)
            if (f.g->CausticSpectrum[c][i] > f.g->CausticSpectrum[c][peak[c]]) peak[c] = i;
    EXPECT_LT(peak[2], peak[1]);
    EXPECT_LT(peak[1], peak[0]);
}

TEST(FilmTint, NeutralWithoutFilmOrStrength) {
    const struct { int32 iriColors, iridescence; } cases[] = {{0, 100}, {0, 50}, {0, 0}, {50, 0}, {100, 0}};
    for (const auto& c : cases) {
        // A fixture per case keeps the neutral table of one case from passing for the next.
        ShadeFixture f(4, 4);
        f.settings.iriColors = c.iriColors;
        f.settings.iridescence = c.iridescence;
        f.SetUp();
        for (int32 ch = 0; ch < 3; ch++)
            for (int32 a = 0; a < kFilmTintBuckets; a++)
                ASSERT_EQ(f.g->FilmTintTable[ch][a], 256) << c.iriColors << " " << c.iridescence << " " << a;
    }
}

TEST(FilmTint, ThinFilmColoursBySlope) {
    ShadeFixture f(4, 4);
    f.settings.iriColors = 30;
    f.settings.iridescence = 100;
    f.SetUp();
    bool coloured = false;
    for (int32 ch = 0; ch < 3; ch++) {
        for (int32 a = 0; a < kFilmTintBuckets; a++) {
            // With c = 0 each entry is 256 * (a weighted spectrum) / (its sum).
            EXPECT_GE(f.g->FilmTintTable[ch][a], 0);
            EXPECT_LE(f.g->FilmTintTable[ch][a], 256);
            // Compared with bucket 0 of its own channel, so three flat channels at different
            // levels would not count as coloured.
            if (f.g->FilmTintTable[ch][a] != f.g->FilmTintTable[ch][0]) coloured = true;
        }
    }
    EXPECT_TRUE(coloured);
}

TEST(CausticColours, GreyArchOrSpectrum) {
    ShadeFixture f(4, 4);
    f.settings.causticGrey = 1;
    f.SetUp();
    const int32 arch[][2] = {{0, 0}, {1, 5}, {46, 117}, {91, 5}, {92, 0}};
    // One expected value for all three channels makes the arch grey; slots 1 and 91 both hold 5,
    // mirrored about slot 46, the middle of 0..92.
    for (const auto& a : arch)
        for (int32 c = 0; c < 3; c++) EXPECT_EQ(f.g->CausticColours[c][a[0]], a[1]) << a[0];

    f.settings.causticGrey = 0;
    // Only the start of the pass is repeated, so the selection must follow the changed setting
    // without another SetUp.
    StartShadingPass(f.g);
    for (int32 c = 0; c < 3; c++)
        for (int32 i = 0; i < kCausticSlots; i++)
            ASSERT_EQ(f.g->CausticColours[c][i], f.g->CausticSpectrum[c][i]);
}

}  // namespace
