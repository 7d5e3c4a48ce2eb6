// The dialog's control arithmetic: slider positions and values, readout and
// percentage texts, light pad points and directions, and the copies between
// the controls and the record.
#include <gtest/gtest.h>
#include <math.h>
#include <string.h>

#include "dialog/cancel_backup.h"
#include "dialog/control_math.h"
#include "dialog/control_tables.h"
#include "dialog/dialog_scale.h"
#include "core/settings.h"

namespace {

// Height slider: 66..201 (135 pixels, travel 121); texture scale 267..337.
TEST(SliderMath, ThumbPlacesAndPointerValues) {
    // 14 pixels of the 96 dpi width are not travel: 201 - 66 - 14 = 121 and 337 - 267 - 14 = 56.
    EXPECT_EQ(SliderTravel(66, 201), 121);
    EXPECT_EQ(SliderTravel(267, 337), 56);
    // The lowest value sits one pixel inside the left edge and the highest a further travel - 1
    // pixels on: 66 + 1 = 67 and 67 + 120 = 187. When lo equals hi the range is zero, and the
    // thumb must rest at the low end instead of dividing by it.
    struct Case {
        int32 left, right, value, lo, hi, thumb;
    } thumbs[] = {
        {66, 201, -100, -100, 100, 67}, {66, 201, 100, -100, 100, 187}, {66, 201, 0, -100, 100, 127},
        {66, 201, 2, 2, 100, 67},       {267, 337, 100, 0, 100, 323},   {66, 201, 5, 5, 5, 67},
    };
    for (const Case& c : thumbs)
        EXPECT_EQ(SliderThumbX(c.left, c.right, c.value, c.lo, c.hi), c.thumb) << c.value;
    // Reading a pointer divides by the full travel of 121, while placing the thumb uses 120, so
    // the two are not exact inverses: the thumb of value 100 stands at 187, yet a pointer there
    // gives 120 * 200 / 121 = 198, thus 98. The fraction is dropped before the low bound is added:
    // 5 * 200 / 121 = 8 at pointer 72, giving -92. Positions outside the track clamp to the range.
    struct Point {
        int32 h, expected;
    } values[] = {{-500, -100}, {67, -100}, {68, -99}, {187, 98}, {188, 100}, {900, 100}, {72, -92}};
    for (const Point& p : values) EXPECT_EQ(SliderValueAt(66, 201, p.h, -100, 100), p.expected) << p.h;
}

TEST(SliderMath, ReadoutAndPercentTexts) {
    // Slider 9 reads one to one up to 50 and counts double above it: 51 shows 52, and 100 shows 50
    // + 2 * 50 = 150. Sliders 11 and 69 show their value unchanged, so the stretch depends on the
    // slider as well as the value.
    struct Case {
        int32 slider, value;
        const char* text;
    } readouts[] = {{9, 51, "52"}, {9, 100, "150"}, {9, 50, "50"},
                    {9, 2, "2"},   {11, -7, "-7"},  {69, 100, "100"}};
    char text[16];
    for (const Case& c : readouts) {
        FormatReadout(c.slider, c.value, text);
        EXPECT_STREQ(text, c.text) << c.slider << " " << c.value;
    }
    // The percentage is 100 divided by the scale with the fraction dropped, so 6 gives 16 and not
    // 17.
    struct Zoom {
        int32 scale;
        const char* text;
    } zooms[] = {{1, "100%"}, {2, "50%"}, {3, "33%"}, {6, "16%"}};
    for (const Zoom& z : zooms) {
        FormatZoomPercent(z.scale, text);
        EXPECT_STREQ(text, z.text) << z.scale;
    }
    // Either number of a pair finds both: 13 leads back to slider 11, and 69 leads on to readout
    // 70. A control outside the pairs, such as 35, returns false.
    int32 slider = 0, readout = 0;
    ASSERT_TRUE(FindReadoutPair(13, &slider, &readout));
    EXPECT_EQ(slider, 11);
    ASSERT_TRUE(FindReadoutPair(69, &slider, &readout));
    EXPECT_EQ(readout, 70);
    EXPECT_FALSE(FindReadoutPair(35, &slider, &readout));
}

TEST(LightPadMath, KnobAndDirection) {
    // Pad 33 at (61, 283).
    PadPoint knob, base;
    // A zero direction puts the knob at its rest point, (42, 41) from the pad's corner. A full
    // unit adds the radius of 33 pixels, hence 42 + 33 = 75 below.
    LightPadKnob(61, 283, 0.0f, 0.0f, &knob, &base);
    EXPECT_EQ(knob.x, 61 + 42);
    EXPECT_EQ(knob.y, 283 + 41);
    LightPadKnob(61, 283, 1.0f, 0.0f, &knob, &base);
    EXPECT_EQ(knob.x, 61 + 75);
    EXPECT_EQ(base.x, 61 + 52);
    EXPECT_EQ(base.y, 283 + 40);
    // Directions are measured from (43, 41), one pixel right of the knob's rest point in x. Inside
    // the circle the offset is divided by 33. Outside it the result is brought back to length 1:
    // 100 pixels right gives 1.0, not 100 / 33.
    struct Case {
        int32 h, v;
        float x, y;
    } cases[] = {
        {61 + 43, 283 + 41, 0.0f, 0.0f},
        {61 + 143, 283 + 41, 1.0f, 0.0f},
        {61 + 43 + 10, 283 + 41 - 20, (float)(10.0 / 33.0), (float)(-20.0 / 33.0)},
        {61 + 43, 283 + 41 + 66, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        // 9 lies outside the unit circle, so an output that is left unwritten fails the
        // comparison.
        float x = 9, y = 9;
        LightPadDirection(61, 283, c.h, c.v, &x, &y);
        EXPECT_EQ(x, c.x) << c.h << "," << c.v;
        EXPECT_EQ(y, c.y) << c.h << "," << c.v;
    }
}

TEST(ControlCopies, RecordAndControlsRoundTripAndCancelPutsBack) {
    FilterSettings s;
    // Zeroing first gives every byte a known value, which the memcmp at the end relies on.
    memset(&s, 0, sizeof s);
    SetDefaultSettings(&s);
    s.height = -7;
    s.blendMode = 12;
    s.causticGrey = 1;
    char* master = (char*)&s;
    FilterRecord record;
    memset(&record, 0, sizeof record);
    // parameters is a handle, a pointer to the master pointer, so the copies reach this local
    // record directly. Both s and master must outlive every use of g.
    record.parameters = &master;
    FilterGlobals* g = new FilterGlobals();
    g->filterRecord = &record;
    FillControlRanges();
    CopySettingsToControls(g);
    EXPECT_EQ(ControlValue[11], -7);
    EXPECT_EQ(ControlValue[66], 12);
    EXPECT_EQ(ControlValue[74], 1);
    EXPECT_EQ(ControlMin[9], 2);
    EXPECT_EQ(ControlMax[66], 12);
    // The control tables are global, so these writes stand in for a user's edits. The copy back
    // must take them over and still leave untouched settings, such as the azimuth of 225, as they
    // were.
    ControlValue[9] = 77;
    ControlValue[17] = 13;
    ControlsToSettings(g);
    EXPECT_EQ(s.radius, 77);
    EXPECT_EQ(s.texturePreset, 13);
    EXPECT_EQ(s.light1Azimuth, 225);

    CancelBackup backup;
    FillCancelBackup(&backup, &s);
    // Each of these edits except the texture offset must be undone by the restore. The offset has
    // to survive it, which shows that the restore writes selected fields and does not copy the
    // whole record.
    FilterSettings changed = s;
    changed.radius = 3;
    changed.environmentTurns = 2;
    changed.tarnishColor[1] = 1;
    changed.light2Direction[2] = -0.5f;
    changed.textureOffsetX = 40;  // not backed up
    RestoreCancelBackup(&backup, &changed);
    FilterSettings expected = s;
    expected.textureOffsetX = 40;
    EXPECT_EQ(memcmp(&changed, &expected, sizeof changed), 0);
    delete g;
}

// The layout's lengths at 150 % and 200 %: rounded to the nearest pixel; the
// slider's margins and the pads' circle scale with their rectangles, so at
// 200 % every value lies where it lies at 96, twice as far in.
TEST(DialogScale, LengthsSlidersAndPadsAtScale) {
    // Halves round away from zero, in both directions: 201 * 1.5 = 301.5 becomes 302, and -1.5
    // becomes -2.
    struct Length {
        int32 length, dpi, scaled;
    } lengths[] = {{680, 96, 680}, {680, 144, 1020}, {201, 144, 302}, {41, 144, 62}, {1, 144, 2},
                   {-1, 144, -2},  {13, 192, 26},    {43, 120, 54},   {0, 192, 0}};
    for (const Length& l : lengths)
        EXPECT_EQ(ScaleLength(l.length, l.dpi), l.scaled) << l.length << "@" << l.dpi;
    // Values below 96, zero included, are raised to 96, and large ones are capped at 480.
    EXPECT_EQ(UsableDpi(72), 96);
    EXPECT_EQ(UsableDpi(0), 96);
    EXPECT_EQ(UsableDpi(144), 144);
    EXPECT_EQ(UsableDpi(9600), 480);
    EXPECT_EQ(LineWidth(96), 1);
    EXPECT_EQ(LineWidth(144), 1);
    EXPECT_EQ(LineWidth(192), 2);
    // The variant changes at 120 and at 168 dpi, and stays at 2 above that. ArtResource adds 1000
    // per variant, so 239 becomes 2239 for variant 2.
    struct Variant {
        int32 dpi, variant;
    } variants[] = {{96, 0}, {119, 0}, {120, 1}, {144, 1}, {167, 1}, {168, 2}, {192, 2}, {288, 2}};
    for (const Variant& v : variants) EXPECT_EQ(ArtVariant(v.dpi), v.variant) << v.dpi;
    EXPECT_EQ(ArtResource(239, 0), 239);
    EXPECT_EQ(ArtResource(239, 2), 2239);

    // Height slider 66..201 at 96 is 132..402 at 192: travel 121 and 242.
    EXPECT_EQ(SliderTravel(132, 402, 192), 2 * SliderTravel(66, 201));
    // The one-pixel inset doubles to 2, but the pixel taken off the travel does not scale: 242 - 1
    // = 241. The top value therefore lands at 375, one more than twice 187.
    EXPECT_EQ(SliderThumbX(132, 402, 100, -100, 100, 192), 132 + 2 + 241);
    for (int32 h96 : {67, 72, 127, 187, 300})
        EXPECT_EQ(SliderValueAt(132, 402, 2 * h96, -100, 100, 192), SliderValueAt(66, 201, h96, -100, 100))
            << h96;
    // At 150 %: 99..302, travel 181.
    EXPECT_EQ(SliderTravel(99, 302, 144), 181);
    // The inset of 1.5 rounds to 2, leaving 7 pixels: 7 * 200 / 181 = 7 after truncation, so -93.
    EXPECT_EQ(SliderValueAt(99, 302, 99 + 9, -100, 100, 144), -93);

    PadPoint knob, base;
    LightPadKnob(122, 566, 1.0f, 0.0f, &knob, &base, 192);
    EXPECT_EQ(knob.x, 122 + 66 + 84);
    EXPECT_EQ(knob.y, 566 + 82);
    float x = 9, y = 9;
    LightPadDirection(122, 566, 122 + 86 + 40, 566 + 82, &x, &y, 192);
    EXPECT_FLOAT_EQ(x, 20.0f / 33.0f);
    EXPECT_EQ(y, 0.0f);
    // The centre is rounded, 64.5 to 65 and 61.5 to 62, but the radius stays at 49.5. A radius
    // rounded to 50 would give 0.6 here.
    LightPadDirection(91, 424, 91 + 65 + 30, 424 + 62, &x, &y, 144);
    EXPECT_FLOAT_EQ(x, (float)(30 / 49.5));
}

// An arrow key moves a light's knob by one pixel of the 96 dpi pad; at the
// rim it slides along the circle.
TEST(LightPadMath, ArrowKeysNudgeTheKnob) {
    float x = 0, y = 0;
    LightPadNudge(&x, &y, 1, 0);
    EXPECT_FLOAT_EQ(x, (float)(1 / 33.0));
    EXPECT_EQ(y, 0.0f);
    x = 1;
    y = 0;
    LightPadNudge(&x, &y, 1, 0);
    EXPECT_FLOAT_EQ(x, 1.0f);
    // This continues from x = 1: the step gives (1, 1/33), slightly longer than 1, which is scaled
    // back onto the circle with y still positive.
    LightPadNudge(&x, &y, 0, 1);
    EXPECT_NEAR(sqrt((double)x * x + (double)y * y), 1.0, 1e-6);
    EXPECT_GT(y, 0.0f);
}

}  // namespace
