// The main dialog of the built module, worked as a user works it: presses,
// drags and releases at client pixels, commands and keys, read back from the
// record, the result code, the cached settings file and the dialog's pixels.
#include <gtest/gtest.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "dialog/cancel_backup.h"
#include "dialog_driver.h"
#include "host/settings.h"
#include "plugin_loader.h"

namespace {

const char kCachedSettings[] = "C:\\Windows\\Temp\\Lustrata cached settings";

bool FileExists(const char* path) {
    FILE* f = fopen(path, "rb");
    if (f == nullptr) return false;
    fclose(f);
    return true;
}

struct WineDialog : ::testing::Test {
    LoadedPlugin plugin;
    HostSession* session = nullptr;
    HostImage image;

    void SetUp() override {
        std::string error;
        ASSERT_TRUE(LoadPlugin(LUSTRATA_MODULE_PATH, &plugin, &error)) << error;
        remove(kCachedSettings);
        FilterSettings settings;
        memset(&settings, 0, sizeof settings);
        SetDefaultSettings(&settings);
        settings.texturePreset = 1;
        session = NewHostSession(plugin.entry);
        SetHostParameters(session, &settings, (int32)sizeof settings);
        image.width = 64;
        image.height = 48;
        image.planes = 3;
        image.pixels.assign((size_t)image.width * image.height * 3, 120);
    }
    void TearDown() override {
        DeleteHostSession(session);
        remove(kCachedSettings);
        UnloadPlugin(&plugin);
    }

    // Runs the dialog with script; every way out leaves no host buffer, no
    // extra handle and no window of the module behind.
    int16 Run(const std::function<void(DialogDriver&)>& script, HostOptions options = HostOptions()) {
        int32 handlesBefore = HostHandlesInUse(session);
        int16 result = RunWithDialog(session, image, options, script);
        EXPECT_EQ(HostBuffersInUse(session), 0);
        // The global block is created by the first call and kept; a
        // confirmed run leaves the host its recorded descriptor.
        EXPECT_LE(HostHandlesInUse(session), handlesBefore + (result == noErr ? 2 : 1));
        EXPECT_EQ(CountModuleWindows(), 0);
        return result;
    }
    FilterSettings* Record() { return (FilterSettings*)HostParameters(session); }
};

// The point of a slider's pixel row, x pixels from its left edge.
POINT InSlider(DialogDriver& d, int id, int x) {
    RECT r = d.ControlRect(id);
    return POINT{r.left + x, r.top + 5};
}

TEST_F(WineDialog, EscapeCancelsAndEnterDoesNothing) {
    bool openAfterEnter = false;
    int16 result = Run([&](DialogDriver& d) {
        d.Key(VK_RETURN);
        openAfterEnter = d.Open();
        d.Key(VK_ESCAPE);
    });
    EXPECT_TRUE(openAfterEnter);
    EXPECT_EQ(result, userCanceledErr);
    EXPECT_FALSE(FileExists(kCachedSettings));
}

TEST_F(WineDialog, CancelAfterChangesPutsBackEveryBackedUpField) {
    CancelBackup atStart, beforeCancel;
    int16 result = Run([&](DialogDriver& d) {
        FillCancelBackup(&atStart, d.Record());
        POINT beyond = InSlider(d, 11, 500);
        POINT inside = InSlider(d, 11, 10);
        d.Drag(inside.x, inside.y, beyond.x, beyond.y);
        RECT pad = d.ControlRect(33);
        d.Drag(pad.left + 43, pad.top + 41, pad.left + 10, pad.top + 70);
        RECT toggle = d.ControlRect(74);
        d.Click(toggle.left + 3, toggle.top + 3);
        d.Command(63);
        d.Command(65);
        FillCancelBackup(&beforeCancel, d.Record());
        d.Command(2);
    });
    EXPECT_EQ(result, userCanceledErr);
    EXPECT_NE(memcmp(&atStart, &beforeCancel, sizeof atStart), 0) << "the script changed nothing";
    CancelBackup after;
    FillCancelBackup(&after, Record());
    EXPECT_EQ(memcmp(&atStart, &after, sizeof atStart), 0);
    EXPECT_EQ(Record()->scriptAmount, 1);
    EXPECT_EQ(Record()->scriptDisposition, 0u);
    EXPECT_EQ(Record()->scriptEntire, 0);
    EXPECT_FALSE(FileExists(kCachedSettings));
}

TEST_F(WineDialog, OkConfirmsTheControlsAndWritesTheCachedSettings) {
    int16 result = Run([&](DialogDriver& d) {
        POINT left = InSlider(d, 11, -300);
        POINT inside = InSlider(d, 11, 10);
        d.Drag(inside.x, inside.y, left.x, left.y);
        d.Record()->confirmFlag = 0;
        d.Command(3);
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Record()->height, -100);
    EXPECT_EQ(Record()->confirmFlag, 1);
    EXPECT_TRUE(FileExists(kCachedSettings));
}

TEST_F(WineDialog, SlidersGiveTheirEndsFarOutside) {
    struct Case {
        int id;
        int x;  // from the slider's left edge
        int32 FilterSettings::*field;
        int32 expected;
    } cases[] = {
        {11, -400, &FilterSettings::height, -100},
        {11, 900, &FilterSettings::height, 100},
        {9, -400, &FilterSettings::radius, 2},
        {9, 900, &FilterSettings::radius, 100},
        {69, 900, &FilterSettings::textureScale, 100},
        {69, -40, &FilterSettings::textureScale, 0},
        // 10 pixels in: value = (10 - 4 - 1) * 200 / 121 - 100.
        {11, 10, &FilterSettings::height, -92},
    };
    Run([&](DialogDriver& d) {
        for (const Case& c : cases) {
            POINT start = InSlider(d, c.id, 20);
            POINT end = InSlider(d, c.id, c.x);
            d.Drag(start.x, start.y, end.x, end.y);
            EXPECT_EQ(d.Record()->*c.field, c.expected) << c.id << " at " << c.x;
        }
        d.Command(2);
    });
}

TEST_F(WineDialog, TogglesFlipOnlyWhenReleasedInside) {
    struct Case {
        int id;
        int32 FilterSettings::*field;
        bool leave;
        bool comeBack;
        bool flips;
    } cases[] = {
        {74, &FilterSettings::causticGrey, false, false, true},
        {74, &FilterSettings::causticGrey, true, false, false},
        {74, &FilterSettings::causticGrey, true, true, true},
        {39, &FilterSettings::autoPreview, false, false, true},
        {39, &FilterSettings::autoPreview, true, false, false},
        {39, &FilterSettings::autoPreview, true, true, true},
    };
    uint32_t outline = 0;
    Run([&](DialogDriver& d) {
        for (const Case& c : cases) {
            RECT r = d.ControlRect(c.id);
            int32 before = d.Record()->*c.field;
            d.Press(r.left + 4, r.top + 4);
            if (c.leave) d.Move(r.right + 30, r.top + 4);
            if (c.comeBack) d.Move(r.left + 5, r.top + 5);
            POINT end =
                (c.leave && !c.comeBack) ? POINT{r.right + 30, r.top + 4} : POINT{r.left + 5, r.top + 5};
            d.Release(end.x, end.y);
            EXPECT_EQ(d.Record()->*c.field, c.flips ? 1 - before : before)
                << c.id << " leave " << c.leave << " back " << c.comeBack;
        }
        RECT r = d.ControlRect(74);
        outline = PixelAt(d.Capture(), r.left - 1, r.top + 5);
        d.Command(2);
    });
    EXPECT_EQ(outline, 0x808080u) << "the toggle's outer outline";
}

TEST_F(WineDialog, QuickSecondPressesAndClicksCount) {
    int32 causticBefore = 0, causticAfter = 0, turnsBefore = 0, turnsAfter = 0;
    Run([&](DialogDriver& d) {
        RECT r = d.ControlRect(74);
        causticBefore = d.Record()->causticGrey;
        d.Click(r.left + 4, r.top + 4);
        d.DoubleClick(r.left + 4, r.top + 4);
        d.Release(r.left + 4, r.top + 4);
        causticAfter = d.Record()->causticGrey;
        turnsBefore = d.Record()->environmentTurns;
        d.Command(63);
        d.Command(63, BN_DOUBLECLICKED);
        turnsAfter = d.Record()->environmentTurns;
        d.Command(2);
    });
    EXPECT_EQ(causticAfter, causticBefore) << "two flips";
    EXPECT_EQ(turnsAfter, (turnsBefore + 2) % 4);
}

TEST_F(WineDialog, LightPadFollowsThePointerAndStopsAtItsRim) {
    float centre[2] = {9, 9}, right[2] = {9, 9};
    uint32_t stem = 0;
    Run([&](DialogDriver& d) {
        RECT pad = d.ControlRect(33);
        d.Click(pad.left + 43, pad.top + 41);
        centre[0] = d.Record()->light1Direction[0];
        centre[1] = d.Record()->light1Direction[1];
        d.Drag(pad.left + 43, pad.top + 41, pad.left + 143, pad.top + 41);
        right[0] = d.Record()->light1Direction[0];
        right[1] = d.Record()->light1Direction[1];
        // The stem runs from (left + 52, top + 40) to the knob at left + 75.
        stem = PixelAt(d.Capture(), pad.left + 55, pad.top + 40);
        d.Command(3);
    });
    EXPECT_EQ(centre[0], 0.0f);
    EXPECT_EQ(centre[1], 0.0f);
    EXPECT_EQ(right[0], 1.0f);
    EXPECT_EQ(right[1], 0.0f);
    EXPECT_EQ(stem, 0xFFFF00u) << "a yellow stem for a light above the surface";
    EXPECT_EQ(Record()->light1Azimuth, 0);
}

TEST_F(WineDialog, FourSpinsBringTheEnvironmentBack) {
    int32 before = 0, afterOne = 0, afterFour = 0;
    Run([&](DialogDriver& d) {
        before = d.Record()->environmentTurns;
        d.Command(63);
        afterOne = d.Record()->environmentTurns;
        for (int k = 0; k < 3; ++k) d.Command(63);
        afterFour = d.Record()->environmentTurns;
        d.Command(2);
    });
    EXPECT_NE(afterOne, before);
    EXPECT_EQ(afterFour, before);
}

// The host's colour picker: answers white and keeps what it was given.
ColorServicesInfo lastColorRequest;
std::string lastPrompt;
OSErr PI_CALL WhitePicker(ColorServicesInfo* info) {
    lastColorRequest = *info;
    const uint8* prompt = info->selectorParameter.pickerPrompt;
    lastPrompt = prompt != nullptr ? std::string((const char*)prompt + 1, prompt[0]) : "(none)";
    for (int k = 0; k < 3; ++k) info->colorComponents[k] = 255;
    return 0;
}

TEST_F(WineDialog, ColourPickedAsWhiteIsStoredAs65280) {
    uint16 light2[3] = {0, 0, 0};
    uint32_t swatch = 0;
    Run([&](DialogDriver& d) {
        HostRecord(d.session)->colorServices = WhitePicker;
        d.Record()->light2Color[0] = 0x1234;
        d.Command(46);
        memcpy(light2, d.Record()->light2Color, sizeof light2);
        UpdateWindow(d.dialog);
        RECT r = d.ControlRect(46);
        swatch = PixelAt(d.Capture(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        d.Command(3);
    });
    for (int k = 0; k < 3; ++k) EXPECT_EQ(light2[k], 65280) << k;
    EXPECT_EQ(swatch, 0xFFFFFFu);
    EXPECT_EQ(lastPrompt, "Choose the light's color");
    EXPECT_EQ(lastColorRequest.infoSize, (int32)sizeof(ColorServicesInfo));
    EXPECT_EQ(lastColorRequest.selector, 0);
    EXPECT_EQ(lastColorRequest.colorComponents[0], 0x12);
    EXPECT_EQ(lastColorRequest.colorComponents[3], 0);
}

TEST_F(WineDialog, ZoomButtonsAtTheirLimitsDoNothing) {
    Run([&](DialogDriver& d) {
        FilterSettings* s = d.Record();
        FilterGlobals* g = d.Globals();
        ASSERT_NE(g, nullptr);
        size_t exchanges = HostExchanges(d.session).size();
        s->previewScale = 1;
        d.Command(47);
        EXPECT_EQ(s->previewScale, 1);
        s->previewScale = g->fitScale;
        d.Command(48);
        EXPECT_EQ(s->previewScale, g->fitScale);
        EXPECT_EQ(HostExchanges(d.session).size(), exchanges) << "nothing was requested or rendered";
        d.Command(2);
    });
}

}  // namespace
