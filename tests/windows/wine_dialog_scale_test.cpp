// The dialog at the screen's scale: at 96, 144 and 192 dots per inch (the
// prefix's LogPixels, read by a process when it starts, so each runs in a
// child process of this program) every control sits at its 96 dpi rectangle
// scaled, and a slider click, a light-pad drag and a picker's popup answer at
// the scaled places; at 96 the dialog's pixels are those it always had; with
// a wide font in place of Arial no label is clipped; and a move to a screen
// of another dpi lays the dialog out again.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "dialog/control_places.h"
#include "dialog_driver.h"
#include "core/settings.h"
#include "plugin_loader.h"
#include "prefix_settings.h"

namespace {

const char kExpectedDpi[] = "LUSTRATA_EXPECTED_DPI";

// A 96 dpi length at dpi, to the nearest pixel.
int Scaled(int length, int dpi) {
    return (length * dpi + 48) / 96;
}

// The fourteen labels: rectangles of text drawn right-aligned.
const int kLabelIds[] = {6, 7, 8, 10, 18, 30, 31, 14, 51, 29, 54, 41, 57, 40};

uint64_t PixelHash(const std::vector<uint32_t>& pixels) {
    uint64_t h = 1469598103934665603ull;
    for (uint32_t p : pixels) {
        for (int k = 0; k < 4; ++k) {
            h ^= (p >> (8 * k)) & 0xFF;
            h *= 1099511628211ull;
        }
    }
    return h;
}

// Saves pixels as a 24-bit bitmap file, to look at when a comparison fails.
void SaveBitmap(const std::vector<uint32_t>& pixels, int width, int height, const char* path) {
    FILE* f = fopen(path, "wb");
    if (f == nullptr) return;
    const int rowBytes = (width * 3 + 3) & ~3;
    BITMAPFILEHEADER file = {};
    BITMAPINFOHEADER info = {};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + rowBytes * height;
    info.biSize = sizeof info;
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    fwrite(&file, sizeof file, 1, f);
    fwrite(&info, sizeof info, 1, f);
    std::vector<uint8_t> row(rowBytes, 0);
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t p = pixels[(size_t)y * width + x];
            row[x * 3] = p & 0xFF;
            row[x * 3 + 1] = (p >> 8) & 0xFF;
            row[x * 3 + 2] = (p >> 16) & 0xFF;
        }
        fwrite(row.data(), 1, row.size(), f);
    }
    fclose(f);
}

// The filter with its dialog in a process that is aware of the screen's dpi,
// as the hosts are.
struct ScaledDialog : ::testing::Test {
    LoadedPlugin plugin;
    HostSession* session = nullptr;
    HostImage image;

    void SetUp() override {
        SetProcessDPIAware();
        std::string error;
        ASSERT_TRUE(LoadPlugin(LUSTRATA_MODULE_PATH, &plugin, &error)) << error;
        typedef void(PI_CALL * FixClockProc)(uint32);
        FixClockProc fixClock = (FixClockProc)(void*)GetProcAddress(plugin.module, "LustrataFixClock");
        ASSERT_NE(fixClock, nullptr);
        fixClock(1700000000u);
        FilterSettings settings;
        memset(&settings, 0, sizeof settings);
        SetDefaultSettings(&settings);
        session = NewHostSession(plugin.entry);
        SetHostParameters(session, &settings, (int32)sizeof settings);
        MakeGradient(&image, 300, 200);
    }
    void TearDown() override {
        DeleteHostSession(session);
        remove("C:\\Windows\\Temp\\Lustrata cached settings");
        UnloadPlugin(&plugin);
    }
    void Run(const std::function<void(DialogDriver&)>& script) {
        RunWithDialog(session, image, HostOptions(), script);
    }
};

BOOL CALLBACK MatchPopupList(HWND window, LPARAM parameter) {
    char name[32] = {0};
    GetClassNameA(window, name, sizeof name);
    if (strcmp(name, "PopupClass") != 0) return TRUE;
    *(HWND*)parameter = window;
    return FALSE;
}

// The picker's popup list on the dialog's thread (never one of another
// program of the Wine prefix), or null.
HWND OwnPopupList() {
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), MatchPopupList, (LPARAM)&found);
    return found;
}

int ScreenDpi() {
    HDC screen = GetDC(nullptr);
    int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi;
}

// Every control at its scaled rectangle, the client area scaled, and the
// presses at scaled places doing what they do at 96.
TEST_F(ScaledDialog, DISABLED_ControlsAndPressesAtThisDpi) {
    const char* expected = getenv(kExpectedDpi);
    ASSERT_NE(expected, nullptr);
    const int dpi = atoi(expected);
    ASSERT_EQ(ScreenDpi(), dpi) << "the prefix's LogPixels";
    auto S = [dpi](int length) { return Scaled(length, dpi); };
    Run([&](DialogDriver& d) {
        RECT client;
        GetClientRect(d.dialog, &client);
        EXPECT_EQ(client.right, S(680));
        EXPECT_EQ(client.bottom, S(370));
        for (const ControlPlace& p : kControlPlaces) {
            RECT r = d.ControlRect(p.id);
            EXPECT_EQ(r.left, S(p.left)) << p.id;
            EXPECT_EQ(r.top, S(p.top)) << p.id;
            EXPECT_EQ(r.right, S(p.right)) << p.id;
            EXPECT_EQ(r.bottom, S(p.bottom)) << p.id;
        }

        // The preview fitted to its area: the 300 x 200 picture is halved in
        // the 294 x 285 pixels of 96 dpi and whole in the larger areas.
        EXPECT_EQ(d.Globals()->fitScale, dpi == 96 ? 2 : 1);
        const HostDisplay& shown = HostLastDisplay(d.session);
        EXPECT_EQ(shown.bounds.right - shown.bounds.left, dpi == 96 ? 150 : 300);

        // A slider click 10 pixels (at 96) into the Height slider.
        RECT height = d.ControlRect(11);
        d.Click(height.left + S(10), height.top + S(5));
        const int heightAt[] = {-92, -93, -92};  // the travel is 121, 181 and 242 pixels
        EXPECT_EQ(d.Record()->height, heightAt[dpi == 96 ? 0 : dpi == 144 ? 1 : 2]);
        d.Drag(height.left + S(20), height.top + S(5), height.right + S(50), height.top + S(5));
        EXPECT_EQ(d.Record()->height, 100);

        // A light-pad drag: the centre, then 20 pixels (at 96) right of it,
        // inside the knob's circle, then far beyond it.
        RECT pad = d.ControlRect(33);
        const int cx = pad.left + S(43), cy = pad.top + S(41);
        d.Click(cx, cy);
        EXPECT_EQ(d.Record()->light1Direction[0], 0.0f);
        EXPECT_EQ(d.Record()->light1Direction[1], 0.0f);
        d.Drag(cx, cy, cx + S(20), cy);
        EXPECT_NEAR(d.Record()->light1Direction[0], 20.0 / 33.0, 1e-6);
        d.Drag(cx, cy, cx, cy + S(100));
        EXPECT_EQ(d.Record()->light1Direction[0], 0.0f);
        EXPECT_EQ(d.Record()->light1Direction[1], 1.0f);

        // A press on the shape picker opens its list of rows of 36 pixels (at
        // 96) in a window 8 pixels higher, frame included; a release on the
        // third row chooses shape 3.
        RECT picker = d.ControlRect(21);
        d.Press(picker.left + S(17), picker.top + S(17));
        HWND popup = OwnPopupList();
        ASSERT_NE(popup, nullptr);
        RECT list;
        GetWindowRect(popup, &list);
        EXPECT_EQ(list.bottom - list.top, 13 * S(36) + S(8));
        SendMessageA(popup, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(S(20), S(36) * 2 + S(18)));
        SendMessageA(popup, WM_LBUTTONUP, 0, MAKELPARAM(S(20), S(36) * 2 + S(18)));
        d.Pump();
        EXPECT_EQ(d.Record()->shape, 3);
        d.Command(2);
    });
}

// The pixels of the whole dialog at 96 dpi with Arial's metric twin, as the
// dialog drew them before it learnt to scale; nothing has the focus, so no
// focus mark shows.
const uint64_t kPixelsAt96 = 0x21bde541f10d9903ull;

TEST_F(ScaledDialog, DISABLED_PixelsAt96) {
    ASSERT_EQ(ScreenDpi(), 96);
    Run([&](DialogDriver& d) {
        SetFocus(nullptr);
        RedrawWindow(d.dialog, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        d.Pump();
        int width = 0, height = 0;
        std::vector<uint32_t> pixels = d.CaptureClient(&width, &height);
        ASSERT_EQ(width, 680);
        ASSERT_EQ(height, 370);
        const uint64_t hash = PixelHash(pixels);
        EXPECT_EQ(hash, kPixelsAt96) << std::hex << "0x" << hash
                                     << ": see C:\\Windows\\Temp\\dialog-at-96.bmp";
        if (hash != kPixelsAt96) SaveBitmap(pixels, width, height, "C:\\Windows\\Temp\\dialog-at-96.bmp");
        d.Command(2);
    });
}

// A move to a screen of 192 dpi lays the dialog out at 200 % and fits the
// preview again; the move back gives the very pixels of before.
TEST_F(ScaledDialog, FollowsAMoveToAScreenOfAnotherDpi) {
    Run([&](DialogDriver& d) {
        SetFocus(nullptr);
        RedrawWindow(d.dialog, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        d.Pump();
        const int dpi = GetDpiForWindow(d.dialog);
        int width = 0, height = 0;
        const std::vector<uint32_t> before = d.CaptureClient(&width, &height);
        RECT window;
        GetWindowRect(d.dialog, &window);
        const int fitBefore = d.Globals()->fitScale;

        RECT suggested = {window.left + 10, window.top + 20, window.left + 1400, window.top + 800};
        SendMessageA(d.dialog, WM_DPICHANGED, MAKEWPARAM(2 * dpi, 2 * dpi), (LPARAM)&suggested);
        d.Pump();
        RECT client, moved;
        GetClientRect(d.dialog, &client);
        GetWindowRect(d.dialog, &moved);
        EXPECT_EQ(client.right, 2 * width);
        EXPECT_EQ(client.bottom, 2 * height);
        EXPECT_EQ(moved.left, suggested.left);
        EXPECT_EQ(moved.top, suggested.top);
        for (const ControlPlace& p : kControlPlaces) {
            RECT r = d.ControlRect(p.id);
            EXPECT_EQ(r.left, Scaled(p.left, 2 * dpi)) << p.id;
            EXPECT_EQ(r.bottom, Scaled(p.bottom, 2 * dpi)) << p.id;
        }
        EXPECT_LT(d.Globals()->fitScale, fitBefore) << "the larger area shows the proxy larger";

        SendMessageA(d.dialog, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), (LPARAM)&window);
        d.Pump();
        SetFocus(nullptr);
        RedrawWindow(d.dialog, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        d.Pump();
        EXPECT_EQ(d.Globals()->fitScale, fitBefore);
        const std::vector<uint32_t> after = d.CaptureClient(&width, &height);
        EXPECT_TRUE(after == before) << "the dialog after the move back";
        d.Command(2);
    });
}

// The columns where text was written in rows top..bottom - 1 between left and
// right: the pixels that differ from what lies under the text.
struct Ink {
    int left = 1 << 30, right = -1;
};
Ink InkBetween(const std::vector<uint32_t>& shown, const std::vector<uint32_t>& under, int width, int left,
               int top, int right, int bottom) {
    Ink ink;
    for (int y = top; y < bottom; ++y)
        for (int x = left < 0 ? 0 : left; x < right; ++x)
            if (shown[(size_t)y * width + x] != under[(size_t)y * width + x]) {
                if (x < ink.left) ink.left = x;
                if (x > ink.right) ink.right = x;
            }
    return ink;
}

// With a font much wider than Arial standing in for it, every label and the
// widest readouts are written inside their rectangles, smaller where needed.
TEST_F(ScaledDialog, DISABLED_LabelsFitAWideFont) {
    ASSERT_EQ(ScreenDpi(), 96);
    int width = 0, height = 0;
    const std::vector<uint32_t> face = ModuleBitmap(plugin.module, 239, &width, &height);
    ASSERT_EQ(width, 680);
    Run([&](DialogDriver& d) {
        // Height -100 and Radius 150: the widest readouts.
        RECT slider = d.ControlRect(11);
        d.Drag(slider.left + 20, slider.top + 5, slider.left - 300, slider.top + 5);
        slider = d.ControlRect(9);
        d.Drag(slider.left + 20, slider.top + 5, slider.right + 300, slider.top + 5);
        SetFocus(nullptr);
        RedrawWindow(d.dialog, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        d.Pump();
        const std::vector<uint32_t> shown = d.CaptureClient(&width, &height);
        for (int id : kLabelIds) {
            RECT r = d.ControlRect(id);
            Ink ink = InkBetween(shown, face, width, r.left - 2, r.top - 3, r.right + 2, r.bottom);
            EXPECT_GE(ink.right, 0) << "label " << id << " is written";
            EXPECT_GE(ink.left, (int)r.left) << "label " << id;
            EXPECT_LT(ink.right, (int)r.right) << "label " << id;
        }
        // The readouts: text over their fill, inside the rectangle.
        std::vector<uint32_t> filled = face;
        for (int id : {13, 25}) {
            RECT r = d.ControlRect(id);
            for (int y = r.top; y < r.bottom - 3; ++y)
                for (int x = r.left; x < r.right; ++x) filled[(size_t)y * width + x] = 0xEEEEEE;
            Ink ink = InkBetween(shown, filled, width, r.left - 1, r.top - 3, r.right + 1, r.bottom);
            EXPECT_GE(ink.right, 0) << "readout " << id << " is written";
            EXPECT_GE(ink.left, (int)r.left) << "readout " << id;
            EXPECT_LT(ink.right, (int)r.right) << "readout " << id;
        }
        d.Command(2);
    });
}

TEST(DialogScale, LabelsFitAWideFont) {
    EXPECT_EQ(RunChildCase({LogPixelsValue(96), ArialReplacement("DejaVu Sans")},
                           "ScaledDialog.DISABLED_LabelsFitAWideFont"),
              0);
}

TEST(DialogScale, ControlsAndPressesAtEachDpi) {
    for (int dpi : {96, 144, 192}) {
        SetEnvironmentVariableA(kExpectedDpi, std::to_string(dpi).c_str());
        EXPECT_EQ(RunChildCase({LogPixelsValue(dpi)}, "ScaledDialog.DISABLED_ControlsAndPressesAtThisDpi"), 0)
            << dpi << " dpi";
    }
    SetEnvironmentVariableA(kExpectedDpi, nullptr);
}

TEST(DialogScale, PixelsAt96AsBefore) {
    EXPECT_EQ(RunChildCase({LogPixelsValue(96), ArialReplacement("Liberation Sans")},
                           "ScaledDialog.DISABLED_PixelsAt96"),
              0);
}

}  // namespace
