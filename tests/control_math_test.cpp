// The dialog's control arithmetic: slider positions and values, readout and
// percentage texts, light pad points and directions, and the copies between
// the controls and the record.
#include <gtest/gtest.h>
#include <string.h>

#include "dialog/cancel_backup.h"
#include "dialog/control_math.h"
#include "dialog/control_tables.h"
#include "core/settings.h"

namespace {

// Height slider: 66..201 (135 pixels, travel 121); texture scale 267..337.
TEST(SliderMath, ThumbPlacesAndPointerValues) {
    EXPECT_EQ(SliderTravel(66, 201), 121);
    EXPECT_EQ(SliderTravel(267, 337), 56);
    struct Case {
        int32 left, right, value, lo, hi, thumb;
    } thumbs[] = {
        {66, 201, -100, -100, 100, 67}, {66, 201, 100, -100, 100, 187}, {66, 201, 0, -100, 100, 127},
        {66, 201, 2, 2, 100, 67},       {267, 337, 100, 0, 100, 323},   {66, 201, 5, 5, 5, 67},
    };
    for (const Case& c : thumbs)
        EXPECT_EQ(SliderThumbX(c.left, c.right, c.value, c.lo, c.hi), c.thumb) << c.value;
    struct Point {
        int32 h, expected;
    } values[] = {{-500, -100}, {67, -100}, {68, -99}, {187, 98}, {188, 100}, {900, 100}, {72, -92}};
    for (const Point& p : values) EXPECT_EQ(SliderValueAt(66, 201, p.h, -100, 100), p.expected) << p.h;
}

TEST(SliderMath, ReadoutAndPercentTexts) {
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
    struct Zoom {
        int32 scale;
        const char* text;
    } zooms[] = {{1, "100%"}, {2, "50%"}, {3, "33%"}, {6, "16%"}};
    for (const Zoom& z : zooms) {
        FormatZoomPercent(z.scale, text);
        EXPECT_STREQ(text, z.text) << z.scale;
    }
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
    LightPadKnob(61, 283, 0.0f, 0.0f, &knob, &base);
    EXPECT_EQ(knob.x, 61 + 42);
    EXPECT_EQ(knob.y, 283 + 41);
    LightPadKnob(61, 283, 1.0f, 0.0f, &knob, &base);
    EXPECT_EQ(knob.x, 61 + 75);
    EXPECT_EQ(base.x, 61 + 52);
    EXPECT_EQ(base.y, 283 + 40);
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
        float x = 9, y = 9;
        LightPadDirection(61, 283, c.h, c.v, &x, &y);
        EXPECT_EQ(x, c.x) << c.h << "," << c.v;
        EXPECT_EQ(y, c.y) << c.h << "," << c.v;
    }
}

TEST(ControlCopies, RecordAndControlsRoundTripAndCancelPutsBack) {
    FilterSettings s;
    memset(&s, 0, sizeof s);
    SetDefaultSettings(&s);
    s.height = -7;
    s.blendMode = 12;
    s.causticGrey = 1;
    char* master = (char*)&s;
    FilterRecord record;
    memset(&record, 0, sizeof record);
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
    ControlValue[9] = 77;
    ControlValue[17] = 13;
    ControlsToSettings(g);
    EXPECT_EQ(s.radius, 77);
    EXPECT_EQ(s.texturePreset, 13);
    EXPECT_EQ(s.light1Azimuth, 225);

    CancelBackup backup;
    FillCancelBackup(&backup, &s);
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

}  // namespace
