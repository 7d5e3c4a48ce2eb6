// The main dialog of the built module, worked as a user works it: presses,
// drags and releases at client pixels, commands and keys, read back from the
// record, the result code, the cached settings file and the dialog's pixels.
#include <gtest/gtest.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "dialog/cancel_backup.h"
#include "preview/randomizer.h"
#include "dialog_driver.h"
#include "core/settings.h"
#include "plugin_loader.h"

namespace {

const char kCachedSettings[] = "C:\\Windows\\Temp\\Lustrata cached settings";

// Opens the file for reading, so one that exists but cannot be opened counts as absent.
bool FileExists(const char* path) {
    FILE* f = fopen(path, "rb");
    if (f == nullptr) return false;
    fclose(f);
    return true;
}

// Each test gets a freshly loaded module, a host session with default settings and a flat grey
// picture of 64 x 48. A test that needs another picture replaces image before it calls Run, which
// hands it to the dialog. Checks made during the script go through DialogDriver; those made after
// it use Record and the result code.
struct WineDialog : ::testing::Test {
    LoadedPlugin plugin;
    HostSession* session = nullptr;
    HostImage image;

    void SetUp() override {
        std::string error;
        ASSERT_TRUE(LoadPlugin(LUSTRATA_MODULE_PATH, &plugin, &error)) << error;
        // A file left by an earlier run would make the checks that cancelling writes none fail,
        // and the check that OK writes one pass for nothing.
        remove(kCachedSettings);
        FilterSettings settings;
        // Cleared first, so that any byte the defaults do not set is zero and not stack garbage.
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
        // The session holds the module's entry point, so it goes before the module is unloaded.
        DeleteHostSession(session);
        remove(kCachedSettings);
        UnloadPlugin(&plugin);
    }

    // Runs the dialog with script; every way out leaves no host buffer, no
    // extra handle and no window of the module behind.
    int16 Run(const std::function<void(DialogDriver&)>& script, HostOptions options = HostOptions()) {
        // Counted before the dialog opens, so that handles the session already holds are not taken
        // for leaks.
        int32 handlesBefore = HostHandlesInUse(session);
        int16 result = RunWithDialog(session, image, options, script);
        EXPECT_EQ(HostBuffersInUse(session), 0);
        // The global block is created by the first call and kept; a
        // confirmed run leaves the host its recorded descriptor.
        EXPECT_LE(HostHandlesInUse(session), handlesBefore + (result == noErr ? 2 : 1));
        EXPECT_EQ(CountModuleWindows(), 0);
        return result;
    }
    // The record as the host holds it. It can still be read after Run has returned, when the
    // script's driver is gone.
    FilterSettings* Record() { return (FilterSettings*)HostParameters(session); }
};

// Whether the dialog shows the bitmap with its top-left corner at (x, y).
bool ShowsBitmapAt(const std::vector<uint32_t>& dialog, const std::vector<uint32_t>& bitmap, int width,
                   int height, int x, int y) {
    // Without this a bitmap that failed to load, with width and height 0, would match everywhere,
    // because the loops would compare nothing.
    if (bitmap.empty()) return false;
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i)
            if (PixelAt(dialog, x + i, y + j) != bitmap[(size_t)j * width + i]) return false;
    return true;
}

// The point of a slider's pixel row, x pixels from its left edge.
POINT InSlider(DialogDriver& d, int id, int x) {
    // x may be negative or larger than the slider's width: the drags use such points to leave the
    // control on either side.
    RECT r = d.ControlRect(id);
    return POINT{r.left + x, r.top + 5};
}

// The open state is noted between the two keys, since Enter and Escape could otherwise both have
// closed the dialog and the result code would not tell which did.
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

TEST_F(WineDialog, MnemonicsPressTheirButtons) {
    int32 turnsBefore = 0;
    FilterSettings before, after;
    int16 result = Run([&](DialogDriver& d) {
        // Copies of the whole record, not pointers, because the same record is changed in place by
        // the next key.
        before = *d.Record();
        turnsBefore = d.Record()->environmentTurns;
        d.Mnemonic('r');
        after = *d.Record();
        d.Mnemonic('o');
    });
    EXPECT_EQ(result, 0) << "Alt+O is OK";
    // A random draw may land on the value that was there, so a change in one of the three fields
    // is enough.
    bool randomized =
        before.height != after.height || before.gloss != after.gloss || before.glare != after.glare;
    EXPECT_TRUE(randomized) << "Alt+R randomizes";
    EXPECT_EQ(after.environmentTurns, turnsBefore);
}

// Takes the same backup three times: at the start, after the changes and after Cancel. The first
// and the last must agree byte for byte, which covers whatever FillCancelBackup copies, while the
// middle one proves that there was something to put back.
TEST_F(WineDialog, CancelAfterChangesPutsBackEveryBackedUpField) {
    CancelBackup atStart, beforeCancel;
    HostOptions options;
    options.offerColorServices = true;
    options.pickedColour[0] = 10;
    int16 result = Run(
        [&](DialogDriver& d) {
            FillCancelBackup(&atStart, d.Record());
            POINT beyond = InSlider(d, 11, 500);
            POINT inside = InSlider(d, 11, 10);
            d.Drag(inside.x, inside.y, beyond.x, beyond.y);
            RECT pad = d.ControlRect(33);
            // From the pad's centre to 33 pixels left of it and 29 below.
            d.Drag(pad.left + 43, pad.top + 41, pad.left + 10, pad.top + 70);
            RECT toggle = d.ControlRect(74);
            d.Click(toggle.left + 3, toggle.top + 3);
            d.Command(63);
            d.Command(65);
            d.Command(60);
            FillCancelBackup(&beforeCancel, d.Record());
            d.Command(2);
        },
        options);
    EXPECT_EQ(result, userCanceledErr);
    // Were the script's presses to miss their controls, the comparison after Cancel would pass
    // without testing anything; this check rules that out.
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
        // Cleared by hand, so that the 1 found after the run can only have been set on the way out
        // through OK.
        d.Record()->confirmFlag = 0;
        d.Command(3);
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Record()->height, -100);
    EXPECT_EQ(Record()->confirmFlag, 1);
    EXPECT_TRUE(FileExists(kCachedSettings));
}

// Drags the pointer far past both ends and looks for the thumb's bitmap in the captured dialog.
// Its left edge must stop 1 pixel into the slider on the left and 121 on the right, however far
// the pointer went.
TEST_F(WineDialog, HeightThumbSitsAtTheTravelsEnds) {
    int width = 0, height = 0;
    std::vector<uint32_t> thumb = ModuleBitmap(plugin.module, 120, &width, &height);
    ASSERT_FALSE(thumb.empty()) << "thumb bitmap 120";
    struct Case {
        int x;       // pointer, from the slider's left edge
        int thumbX;  // thumb, from the slider's left edge
    } cases[] = {{-400, 1}, {900, 121}};
    Run([&](DialogDriver& d) {
        RECT r = d.ControlRect(11);
        for (const Case& c : cases) {
            POINT start = InSlider(d, 11, 20), end = InSlider(d, 11, c.x);
            d.Drag(start.x, start.y, end.x, end.y);
            // Paints whatever the drag invalidated at once; otherwise the capture could still show
            // the thumb at its old place.
            UpdateWindow(d.dialog);
            EXPECT_TRUE(ShowsBitmapAt(d.Capture(), thumb, width, height, r.left + c.thumbX, r.top + 1))
                << c.x;
        }
        d.Command(2);
    });
}

TEST_F(WineDialog, SlidersGiveTheirEndsFarOutside) {
    struct Case {
        int id;
        int x;  // from the slider's left edge
        // A pointer to member, so that one loop can read a different field of the record for each
        // case.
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
            // The press has to land inside the slider for the drag to belong to it; only the end
            // of the drag lies outside.
            POINT start = InSlider(d, c.id, 20);
            POINT end = InSlider(d, c.id, c.x);
            d.Drag(start.x, start.y, end.x, end.y);
            // In the last case the pointer is 10 pixels in: 5 * 200 / 121 is 8 in whole numbers,
            // and 8 - 100 gives -92.
            EXPECT_EQ(d.Record()->*c.field, c.expected) << c.id << " at " << c.x;
        }
        d.Command(2);
    });
}

// Runs each toggle through three gestures: a plain click, a press released outside, and a press
// that leaves and returns before the release. Only where the button comes up decides, not the path
// between.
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
            // Read afresh for each case, because the cases share one dialog and an earlier flip
            // stays in the record.
            int32 before = d.Record()->*c.field;
            d.Press(r.left + 4, r.top + 4);
            if (c.leave) d.Move(r.right + 30, r.top + 4);
            if (c.comeBack) d.Move(r.left + 5, r.top + 5);
            // The release comes where the pointer last was: outside only when it left and did not
            // come back.
            POINT end =
                (c.leave && !c.comeBack) ? POINT{r.right + 30, r.top + 4} : POINT{r.left + 5, r.top + 5};
            d.Release(end.x, end.y);
            // The fields hold 0 or 1, so 1 - before is the flipped value.
            EXPECT_EQ(d.Record()->*c.field, c.flips ? 1 - before : before)
                << c.id << " leave " << c.leave << " back " << c.comeBack;
        }
        RECT r = d.ControlRect(74);
        // One pixel left of the control's rectangle, since the outline is drawn around it on the
        // dialog itself.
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
        // Windows reports a quick second press as a double-click in place of another button-down.
        // A control that handled only button-down would lose it, and the toggle would end flipped
        // once instead of twice.
        d.DoubleClick(r.left + 4, r.top + 4);
        d.Release(r.left + 4, r.top + 4);
        causticAfter = d.Record()->causticGrey;
        turnsBefore = d.Record()->environmentTurns;
        d.Command(63);
        // The same for a button: its second quick click arrives with another notification code and
        // must still turn the environment. From 3 turns, two more give (3 + 2) % 4 = 1.
        d.Command(63, BN_DOUBLECLICKED);
        turnsAfter = d.Record()->environmentTurns;
        d.Command(2);
    });
    EXPECT_EQ(causticAfter, causticBefore) << "two flips";
    EXPECT_EQ(turnsAfter, (turnsBefore + 2) % 4);
}

TEST_F(WineDialog, LightPadFollowsThePointerAndStopsAtItsRim) {
    // 9 lies outside the range of a direction, so a value the script never stored cannot pass for
    // a result.
    float centre[2] = {9, 9}, right[2] = {9, 9};
    uint32_t stem = 0;
    Run([&](DialogDriver& d) {
        RECT pad = d.ControlRect(33);
        d.Click(pad.left + 43, pad.top + 41);
        centre[0] = d.Record()->light1Direction[0];
        centre[1] = d.Record()->light1Direction[1];
        // Ends 100 pixels right of the centre, about three times the 33 pixels that make a
        // direction of 1, so the result must be cut to exactly 1 with no vertical part.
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
        // Three more after the first make four in all; the count runs through 0 to 3 and must be
        // back where it began.
        for (int k = 0; k < 3; ++k) d.Command(63);
        afterFour = d.Record()->environmentTurns;
        d.Command(2);
    });
    EXPECT_NE(afterOne, before);
    EXPECT_EQ(afterFour, before);
}

TEST_F(WineDialog, ColourPickedAsWhiteIsStoredAs65280) {
    uint16 light2[3] = {0, 0, 0};
    uint32_t swatch = 0;
    HostOptions options;
    options.offerColorServices = true;  // answers white
    Run(
        [&](DialogDriver& d) {
            // Its two bytes differ, so the request shows which one the host is given: 0x1234 must
            // arrive as 0x12, the high byte.
            d.Record()->light2Color[0] = 0x1234;
            d.Command(46);
            memcpy(light2, d.Record()->light2Color, sizeof light2);
            // The swatch is repainted before the capture, which would otherwise show the colour
            // from before the choice.
            UpdateWindow(d.dialog);
            RECT r = d.ControlRect(46);
            swatch = PixelAt(d.Capture(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
            d.Command(3);
        },
        options);
    // A component of 255 is kept in the high byte of 16 bits: 255 * 256 = 65280, not 65535.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(light2[k], 65280) << k;
    EXPECT_EQ(swatch, 0xFFFFFFu);
    // An assertion, not an expectation, because the next line takes the first element and must not
    // run on an empty list.
    ASSERT_EQ(HostColourRequests(session).size(), 1u);
    const HostColourRequest& request = HostColourRequests(session)[0];
    EXPECT_EQ(request.prompt, "Choose the light's color");
    EXPECT_EQ(request.infoSize, (int32)sizeof(ColorServicesInfo));
    EXPECT_EQ(request.selector, 0);
    EXPECT_EQ(request.components[0], 0x12);
    EXPECT_EQ(request.components[3], 0);
}

TEST_F(WineDialog, ZoomButtonsAtTheirLimitsDoNothing) {
    Run([&](DialogDriver& d) {
        FilterSettings* s = d.Record();
        FilterGlobals* g = d.Globals();
        ASSERT_NE(g, nullptr);
        // Counted once the dialog is open, so that the requests for its first preview are left
        // out.
        size_t exchanges = HostExchanges(d.session).size();
        // The scale is the factor by which the picture is reduced, so 1 is the closest view and
        // zooming in from there has nowhere to go.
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

TEST_F(WineDialog, ZoomStepsBetweenTheFitFactorAndFullSize) {
    MakeGradient(&image, 1000, 600);
    // Each row gives a command and the state expected after it, carried on from the row before;
    // command 0 only checks the state at the start. Command 47 lowers the scale and is disabled at
    // 1, while 48 raises it and is disabled at the fit factor 4. Reduced by 4 the picture is 250
    // pixels wide; by 3 it would be 333, so the preview shows only the 294 that its area holds.
    struct Step {
        int command;
        int32 scale, zoomIn, zoomOut, width;  // width of the proxy shown
    } steps[] = {
        {0, 4, 1, 0, 250},  {47, 3, 1, 1, 294}, {47, 2, 1, 1, 294}, {47, 1, 0, 1, 294},
        {47, 1, 0, 1, 294}, {48, 2, 1, 1, 294}, {72, 1, 0, 1, 294}, {48, 2, 1, 1, 294},
        {48, 3, 1, 1, 294}, {48, 4, 1, 0, 250}, {48, 4, 1, 0, 250},
    };
    Run([&](DialogDriver& d) {
        FilterGlobals* g = d.Globals();
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->fitScale, 4) << "1000 x 600 in 294 x 285";
        for (const Step& s : steps) {
            if (s.command != 0) d.Command(s.command);
            EXPECT_EQ(d.Record()->previewScale, s.scale) << s.command;
            EXPECT_EQ(g->zoomInEnabled, s.zoomIn) << s.command;
            EXPECT_EQ(g->zoomOutEnabled, s.zoomOut) << s.command;
            const HostDisplay& shown = HostLastDisplay(d.session);
            EXPECT_EQ(shown.bounds.right - shown.bounds.left, s.width) << s.command;
        }
        // Back at the fit factor the whole picture is in view, so no offset may remain from the
        // closer views.
        EXPECT_EQ(d.Record()->previewLeft, 0);
        EXPECT_EQ(d.Record()->previewTop, 0);
        d.Command(2);
    });
}

TEST_F(WineDialog, PreviewDragMovesByTheFactorAndStopsAtTheEdges) {
    MakeGradient(&image, 2000, 1200);
    // Different from the start, so that a script that ends early at its assertion cannot leave two
    // equal values behind.
    uint32_t drawn = 0, expected = 1;
    Run([&](DialogDriver& d) {
        FilterSettings* s = d.Record();
        for (int k = 0; k < 3; ++k) d.Command(47);  // from 7 to 4
        ASSERT_EQ(s->previewScale, 4);
        RECT r = d.ControlRect(35);
        int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
        int32 left = s->previewLeft, top = s->previewTop;
        // Dragging to the left and up moves the view to the right and down, in picture pixels: 10
        // and 2 on the screen become 40 and 8 at scale 4.
        d.Drag(x, y, x - 10, y - 2);
        EXPECT_EQ(s->previewLeft, left + 40);
        EXPECT_EQ(s->previewTop, top + 8);
        // Largest offsets: (2000 / 4 - 294) * 4 and (1200 / 4 - 285) * 4.
        d.Drag(x, y, x - 600, y - 600);
        EXPECT_EQ(s->previewLeft, 824);
        EXPECT_EQ(s->previewTop, 60);
        d.Drag(x, y, x + 600, y + 600);
        EXPECT_EQ(s->previewLeft, 0);
        EXPECT_EQ(s->previewTop, 0);
        // The dialog shows what the host was last asked to draw.
        UpdateWindow(d.dialog);
        // Compares one pixel of the image last given to the host with the same pixel on the
        // dialog, placed by the image's destination column and row.
        const HostDisplay& shown = HostLastDisplay(d.session);
        std::vector<uint32_t> pixels = d.Capture();
        int32 i = 100, j = 80;
        const uint8* p = &shown.image.pixels[((size_t)j * shown.image.width + i) * 3];
        // Packs the three bytes with the first one highest, the order in which the captured pixels
        // are stored.
        expected = ((uint32_t)p[0] << 16) | ((uint32_t)p[1] << 8) | p[2];
        drawn = PixelAt(pixels, shown.dstCol + i, shown.dstRow + j);
        d.Command(2);
    });
    EXPECT_EQ(drawn, expected);
}

TEST_F(WineDialog, RandomizeDrawsFromTheModulesGenerator) {
    typedef void(PI_CALL * FixClockProc)(uint32);
    FixClockProc fixClock = (FixClockProc)(void*)GetProcAddress(plugin.module, "LustrataFixClock");
    ASSERT_NE(fixClock, nullptr);
    fixClock(1700000000u);
    FilterSettings expected, after;
    Run([&](DialogDriver& d) {
        // The same draws from the same generator state, outside the dialog.
        expected = *d.Record();
        // A stand-alone set of globals with just what the test supplies: a filter record and the
        // generator's state.
        FilterGlobals* model = new FilterGlobals();
        // The parameters are reached through a pointer to a pointer, so RandomizeSettings writes
        // its draws straight into expected.
        char* master = (char*)&expected;
        FilterRecord record;
        memset(&record, 0, sizeof record);
        record.parameters = &master;
        model->filterRecord = &record;
        // Has to be copied before command 65 is sent. Once the dialog has drawn, its generator has
        // moved on and the model would produce other numbers.
        model->randomState = d.Globals()->randomState;
        RandomizeSettings(model);
        delete model;
        d.Command(65);
        after = *d.Record();
        d.Command(2);
    });
// Names the field in the failure message, which would otherwise not tell which of the many draws
// went wrong.
#define EXPECT_DRAWN(field) EXPECT_EQ(after.field, expected.field) << #field
    EXPECT_DRAWN(textureAmount);
    EXPECT_DRAWN(reflection);
    EXPECT_DRAWN(height);
    EXPECT_DRAWN(radius);
    EXPECT_DRAWN(blendMode);
    EXPECT_DRAWN(spareChoice);
    EXPECT_DRAWN(shape);
    EXPECT_DRAWN(gloss);
    EXPECT_DRAWN(glare);
    EXPECT_DRAWN(iriColors);
    EXPECT_DRAWN(iridescence);
    EXPECT_DRAWN(tarnish);
    EXPECT_DRAWN(glassiness);
    EXPECT_DRAWN(caustic);
    EXPECT_DRAWN(textureScale);
    for (int k = 0; k < 3; ++k) {
        EXPECT_DRAWN(light1Color[k]);
        EXPECT_DRAWN(light2Color[k]);
        EXPECT_DRAWN(tarnishColor[k]);
    }
#undef EXPECT_DRAWN
}

TEST_F(WineDialog, HoverCursorShowsTheOpenHandWhereAPressWouldPan) {
    // A wide strip: the picture covers only the top rows of the preview
    // control, yet a press anywhere on the control pans it.
    MakeGradient(&image, 2000, 50);
    // Loading the same cursor resource again gives the same shared handle, so the handles can be
    // compared directly with the one the dialog sets.
    HCURSOR hand = LoadCursorA(plugin.module, MAKEINTRESOURCEA(108));
    HCURSOR arrow = LoadCursorA(nullptr, (LPCSTR)IDC_ARROW);
    ASSERT_NE(hand, nullptr);
    // Points in client pixels. At (500, 200) the pointer is below the strip but still over the
    // preview, and gets the hand as soon as panning is possible; at (370, 100), just left of the
    // preview, it does not. At (300, 90) the hand shows in both states, so there it does not
    // depend on panning.
    struct Hover {
        int x, y;
        bool pannable;
        HCURSOR expected;
    } hovers[] = {
        {500, 30, false, arrow}, {500, 200, false, arrow}, {500, 30, true, hand}, {500, 200, true, hand},
        {372, 100, true, hand},  {668, 297, true, hand},   {300, 90, true, hand}, {300, 90, false, hand},
        {370, 100, true, arrow}, {100, 360, true, arrow},
    };
    Run([&](DialogDriver& d) {
        ASSERT_EQ(d.Globals()->fitScale, 7);
        for (const Hover& h : hovers) {
            d.Command(h.pannable ? 72 : 48);
            // Each command 48 raises the scale by one at most, so it is repeated until the whole
            // picture fits and there is nothing to pan.
            if (!h.pannable)
                while (d.Record()->previewScale < d.Globals()->fitScale) d.Command(48);
            d.Move(h.x, h.y);
            EXPECT_EQ(GetCursor(), h.expected) << h.x << "," << h.y << (h.pannable ? " pannable" : "");
        }
        d.Command(2);
    });
}

TEST_F(WineDialog, AFailedPreviewLeavesAWorkingDialog) {
    // Leaves once through OK and once through Cancel, since both must still work without a
    // preview; the checks in Run for leaked buffers and windows apply each time.
    for (int command : {3, 2}) {
        HostOptions options;
        options.failAdvanceStateAt = 1;  // the proxy at the start
        // Neither 0 nor 1, so the check fails if the script never ran.
        uint8 previewAvailable = 9;
        int16 result = Run(
            [&](DialogDriver& d) {
                previewAvailable = d.Record()->previewAvailable;
                d.Command(command);
            },
            options);
        EXPECT_EQ(previewAvailable, 0) << command;
        EXPECT_EQ(result, command == 3 ? 0 : userCanceledErr) << command;
    }
}

// The keyboard: Tab goes from Cancel (the focus at the start) through every
// control that takes the mouse and back, and the focused one shows it.
TEST_F(WineDialog, TabReachesEveryControlThatTakesTheMouse) {
    // Control ids in the order Tab must visit them. A control added to the dialog or moved in its
    // tab order needs the same change here.
    const int expected[] = {2,  3,  21, 9,  11, 19, 28, 12, 15, 52, 27, 74, 55, 42, 58, 60, 33,
                            44, 45, 46, 17, 50, 69, 38, 63, 66, 65, 62, 61, 35, 39, 48, 72, 47};
    std::vector<int> reached;
    uint32_t markBefore = 0, markFocused = 0;
    Run([&](DialogDriver& d) {
        RECT slider = d.ControlRect(11);
        // Taken while Cancel has the focus, to show that the mark's colour is not simply part of
        // the background there.
        markBefore = PixelAt(d.Capture(), slider.left - 2, slider.top + 4);
        // Goes one step past the list: the focus is noted before each Tab, so the extra entry
        // shows where the last Tab led.
        for (size_t k = 0; k <= sizeof expected / sizeof expected[0]; ++k) {
            reached.push_back(GetDlgCtrlID(GetFocus()));
            if (reached.back() == 11) {
                UpdateWindow(d.dialog);
                markFocused = PixelAt(d.Capture(), slider.left - 2, slider.top + 4);
            }
            d.Key(VK_TAB);
        }
        d.Command(2);
    });
    // The sizes must agree before the loop below indexes both lists.
    ASSERT_EQ(reached.size(), sizeof expected / sizeof expected[0] + 1);
    for (size_t k = 0; k < sizeof expected / sizeof expected[0]; ++k) EXPECT_EQ(reached[k], expected[k]) << k;
    EXPECT_EQ(reached.back(), 2) << "round to Cancel";
    EXPECT_NE(markBefore, 0x2E6EC8u);
    EXPECT_EQ(markFocused, 0x2E6EC8u) << "the focus mark beside the focused slider";
}

// Sliders step by one with the arrows and by ten with Page Up and Page Down,
// Home and End go to the ends; each step reaches the record and the preview.
TEST_F(WineDialog, SliderKeysStepByOneAndByTen) {
    struct Step {
        int key;
        int32 height;
        // Whether the key makes the host draw a new preview. Left at -100 and Page Up at 100
        // change nothing, so nothing may be drawn.
        bool renders;
    } steps[] = {{VK_RIGHT, 11, true}, {VK_UP, 12, true},     {VK_PRIOR, 22, true},  {VK_NEXT, 12, true},
                 {VK_LEFT, 11, true},  {VK_DOWN, 10, true},   {VK_HOME, -100, true}, {VK_LEFT, -100, false},
                 {VK_END, 100, true},  {VK_PRIOR, 100, false}};
    Run([&](DialogDriver& d) {
        // Without automatic preview a changed value need not bring a new picture, and the renders
        // column would mean nothing.
        d.Record()->autoPreview = 1;
        POINT at = InSlider(d, 11, 0);
        RECT r = d.ControlRect(11);
        // Height 10 first, with the mouse: value 10 lies 67 pixels into the
        // travel, and the pointer 4 pixels right of the thumb.
        d.Click(r.left + 1 + 67 + 4, at.y);
        ASSERT_EQ(d.Record()->height, 10);
        SetFocus(GetDlgItem(d.dialog, 11));
        for (const Step& s : steps) {
            // Read before each key, so that only the displays caused by this key count.
            const int32 displays = HostDisplayCount(d.session);
            d.Key(s.key);
            EXPECT_EQ(d.Record()->height, s.height) << s.key;
            EXPECT_EQ(HostDisplayCount(d.session) > displays, s.renders) << "rendered after " << s.key;
        }
        d.Command(2);
    });
}

// The light pads' knobs move by a pixel with the arrows and stay on the rim;
// Space flips a toggle; the arrows step a picker through its choices.
TEST_F(WineDialog, PadsTogglesAndPickersTakeKeys) {
    int16 result = Run([&](DialogDriver& d) {
        FilterSettings* s = d.Record();
        s->autoPreview = 1;
        RECT pad = d.ControlRect(45);
        // A known start: the key presses that follow are counted in pixels from here.
        d.Click(pad.left + 43, pad.top + 41);  // the centre
        SetFocus(GetDlgItem(d.dialog, 45));
        d.Key(VK_RIGHT);
        d.Key(VK_RIGHT);
        d.Key(VK_DOWN);
        // Two pixels right and one down, each worth 1/33; the vertical part grows downwards.
        EXPECT_FLOAT_EQ(s->light2Direction[0], (float)(2 / 33.0));
        EXPECT_FLOAT_EQ(s->light2Direction[1], (float)(1 / 33.0));
        // Far more presses than the 35 pixels from here to the left rim, so the knob must be held
        // there instead of running out of the pad.
        for (int k = 0; k < 60; ++k) d.Key(VK_LEFT);
        // On the rim the direction has length 1 whatever its angle; the small vertical part left
        // over is why the horizontal one is only close to -1.
        EXPECT_NEAR(sqrt((double)s->light2Direction[0] * s->light2Direction[0] +
                         (double)s->light2Direction[1] * s->light2Direction[1]),
                    1.0, 1e-5);
        EXPECT_LT(s->light2Direction[0], -0.99f);
        EXPECT_EQ(s->light2Azimuth, 180) << "the light to the left";

        const int32 caustic = s->causticGrey;
        SetFocus(GetDlgItem(d.dialog, 74));
        d.Key(VK_SPACE);
        EXPECT_EQ(s->causticGrey, 1 - caustic);

        SetFocus(GetDlgItem(d.dialog, 21));
        // More presses than the picker has choices, so it reaches the first from any start and
        // shows that it does not wrap round to the last.
        for (int k = 0; k < 14; ++k) d.Key(VK_UP);
        EXPECT_EQ(s->shape, 1) << "the first choice stays";
        d.Key(VK_DOWN);
        d.Key(VK_RIGHT);
        d.Key(VK_RIGHT);
        d.Key(VK_LEFT);
        // From 1 the four keys lead through 2, 3 and 4 back to 3: Down and Right go forward, Left
        // goes back.
        EXPECT_EQ(s->shape, 3);
        SetFocus(GetDlgItem(d.dialog, 66));
        // Enough to reach the last choice, 12, from any start; the surplus presses must not wrap
        // round to the first.
        for (int k = 0; k < 14; ++k) d.Key(VK_RIGHT);
        EXPECT_EQ(s->blendMode, 12) << "the last choice stays";
        d.Key(VK_UP);
        EXPECT_EQ(s->blendMode, 11);
        d.Command(3);
    });
    EXPECT_EQ(result, 0);
}

}  // namespace
