// The shape, texture and blend pickers and the two picture wells in the real
// dialog: the filter runs with its dialog on the main thread while a second
// thread drives the dialog with messages, reads the screen and the settings
// record, and cancels the dialog at the end.
//
// With LUSTRATA_SCREENSHOTS set to a folder, the cases also save the popups,
// the panned well and the turned environment there as bitmap files
// (scripts/make-picker-screenshots.sh).
#include <gtest/gtest.h>
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include "hostlib/host.h"
#include "core/globals.h"
#include "core/settings.h"
#include "pictures/canvas.h"
#include "plugin_loader.h"

namespace {

const UINT kSyncMessage = WM_APP + 17;
// How long the driver waits for the dialog to show, to handle what it was
// sent, or to paint: a loaded machine may take many seconds for what takes
// milliseconds alone. A wait that reaches it fails the test.
const DWORD kPatience = 60000;
const int32 kNoRenderMark = 12345;
const char kTextureChooser[] = "Open a texture picture";

LoadedPlugin& Plugin() {
    static LoadedPlugin plugin;
    if (plugin.module == nullptr) {
        std::string error;
        if (!LoadPlugin(LUSTRATA_MODULE_PATH, &plugin, &error)) ADD_FAILURE() << error;
    }
    return plugin;
}

// A message-only window on the dialog's thread. Messages posted to it come
// after everything the module posted before, so when it has seen one, the
// dialog has handled those.
LRESULT CALLBACK SyncWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kSyncMessage) {
        SetEvent((HANDLE)lParam);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Set once a wait has reached kPatience: the case has failed, and later
// waits look once instead of adding their own minute, so that the case ends
// well within ctest's timeout.
bool patienceSpent = false;

DWORD Patience() {
    return patienceSpent ? 0 : kPatience;
}

// Polls ready every 20 ms until it holds (true) or the patience is spent.
bool WaitFor(const std::function<bool()>& ready) {
    const DWORD start = GetTickCount();
    const DWORD patience = Patience();
    while (!ready()) {
        if (GetTickCount() - start >= patience) {
            patienceSpent = true;
            return false;
        }
        Sleep(20);
    }
    return true;
}

struct WindowSearch {
    const char* className;
    const char* title;
    bool shownOnly;
    HWND found;
};

BOOL CALLBACK MatchShownWindow(HWND window, LPARAM parameter) {
    WindowSearch* search = (WindowSearch*)parameter;
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != GetCurrentProcessId() || (search->shownOnly && !IsWindowVisible(window))) return TRUE;
    char name[64] = {0}, caption[64] = {0};
    GetClassNameA(window, name, sizeof name);
    GetWindowTextA(window, caption, sizeof caption);
    if (search->className != nullptr && strcmp(name, search->className) != 0) return TRUE;
    if (strcmp(caption, search->title) != 0) return TRUE;
    search->found = window;
    return FALSE;
}

// A top-level window of this process (a shown one unless shownOnly is
// false), or null: windows of another program of the same Wine prefix never
// count.
HWND FindOwnWindow(const char* className, const char* title, bool shownOnly = true) {
    WindowSearch search = {className, title, shownOnly, nullptr};
    EnumWindows(MatchShownWindow, (LPARAM)&search);
    return search.found;
}

// What a scenario works with, on the driving thread.
struct Driver {
    HWND dialog = nullptr;
    HWND sync = nullptr;
    HANDLE synced = nullptr;
    HANDLE runEnded = nullptr;  // set once the filter has returned
    HostSession* session = nullptr;
    std::function<void(Driver&)> scenario;
    // What went wrong on the driving thread, reported as failures on the
    // test's own thread once the run is over.
    std::vector<std::string> troubles;

    void Trouble(const std::string& what) { troubles.push_back(what); }

    const FilterSettings* Record() const { return (const FilterSettings*)HostParameters(session); }
    FilterSettings* MutableRecord() const { return (FilterSettings*)HostParameters(session); }
    FilterGlobals* Globals() const {
        Handle block = (Handle)HostDataValue(session);
        return block != nullptr ? (FilterGlobals*)*block : nullptr;
    }
    // A render resets the row-pass machine; a state no render leaves tells
    // whether one ran since.
    void MarkNoRender() { Globals()->passState = kNoRenderMark; }
    bool Rendered() const { return Globals()->passState != kNoRenderMark; }

    // Waits until the dialog has handled everything sent or posted so far;
    // a dialog that does not within kPatience fails the test.
    bool Sync() {
        ResetEvent(synced);
        PostMessageA(sync, kSyncMessage, 0, (LPARAM)synced);
        if (WaitForSingleObject(synced, Patience()) == WAIT_OBJECT_0) return true;
        patienceSpent = true;
        Trouble("the dialog did not handle its messages in time");
        return false;
    }

    // Has the dialog and its controls paint what waits to be painted (the
    // dialog paints only once its queue is empty), then syncs: pixels read
    // after it show what the dialog has handled.
    void PaintNow() {
        RedrawWindow(dialog, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        Sync();
    }

    RECT Control(int id) const {
        RECT r = {0, 0, 0, 0};
        HWND control = GetDlgItem(dialog, id);
        GetClientRect(control, &r);
        MapWindowPoints(control, dialog, (POINT*)&r, 2);
        return r;
    }
    POINT CentreOf(int id) const {
        RECT r = Control(id);
        POINT p = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        return p;
    }
    void Press(POINT p) { SendMessageA(dialog, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y)); }
    void Move(POINT p) { SendMessageA(dialog, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(p.x, p.y)); }
    void Release(POINT p) { SendMessageA(dialog, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y)); }
    void Command(int id) { SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, 0), 0); }
    // Moves the dialog so that its top edge is at screen row top.
    void PlaceDialog(int top) { SetWindowPos(dialog, nullptr, 60, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER); }
};

// The window once this process shows it; null after kPatience.
HWND FindShownWindow(const char* className, const char* title) {
    HWND w = nullptr;
    WaitFor([&]() { return (w = FindOwnWindow(className, title)) != nullptr; });
    return w;
}

// Waits until window is gone; false (and a failure) when it stays.
bool WaitUntilClosed(Driver& d, HWND window, const char* what) {
    if (WaitFor([&]() { return !IsWindow(window); })) return true;
    d.Trouble(std::string(what) + " did not close");
    return false;
}

// Ends what a scenario may have left open (a popup list holding the mouse, a
// file chooser) and then the dialog itself, so that the run always ends.
void EndTheDialog(Driver& d) {
    HWND chooser = FindOwnWindow(nullptr, kTextureChooser, false);
    if (chooser != nullptr) {
        d.Trouble("the scenario left the file chooser open");
        PostMessageA(chooser, WM_COMMAND, IDCANCEL, 0);
        WaitUntilClosed(d, chooser, "the file chooser");
    }
    HWND popup = FindOwnWindow("PopupClass", "zowie");
    if (popup != nullptr) {
        d.Trouble("the scenario left a popup list open");
        // Losing the mouse closes the list without a choice.
        SendMessageA(popup, WM_CAPTURECHANGED, 0, 0);
    }
    d.Command(2);  // Cancel
}

DWORD WINAPI DriveDialog(void* parameter) {
    Driver& d = *(Driver*)parameter;
    // The real pointer away in a corner, so that the display's own mouse
    // moves never land on a list.
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
    // The dialog, however long it takes to show; the wait ends early only
    // when the filter returns without it.
    const DWORD start = GetTickCount();
    bool late = false;
    while ((d.dialog = FindOwnWindow("#32770", "Lustrata")) == nullptr) {
        if (WaitForSingleObject(d.runEnded, 20) == WAIT_OBJECT_0) return 0;
        if (!late && GetTickCount() - start > kPatience) {
            d.Trouble("the dialog did not show in time");
            patienceSpent = late = true;
        }
    }
    if (!late && d.Sync()) d.scenario(d);
    EndTheDialog(d);
    return 0;
}

// Runs the filter with its dialog over a small picture and drives the dialog
// with scenario; false when the dialog never appeared.
bool RunDialog(FilterSettings settings, const std::function<void(Driver&)>& scenario) {
    WNDCLASSA c = {};
    c.lpfnWndProc = SyncWindowProc;
    c.hInstance = GetModuleHandleA(nullptr);
    c.lpszClassName = "PickerTestSync";
    RegisterClassA(&c);
    Driver d;
    d.sync =
        CreateWindowExA(0, "PickerTestSync", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, c.hInstance, nullptr);
    d.synced = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    d.runEnded = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    patienceSpent = false;
    d.session = NewHostSession(Plugin().entry);
    d.scenario = scenario;
    SetHostParameters(d.session, &settings, (int32)sizeof settings);

    HostImage in;
    in.width = 96;
    in.height = 64;
    in.planes = 3;
    in.pixels.assign((size_t)96 * 64 * 3, 140);
    HostOptions options;
    options.runParametersSelector = true;
    options.playInfo = plugInDialogDisplay;
    options.offerDisplayPixels = true;  // the host draws the preview

    HANDLE thread = CreateThread(nullptr, 0, DriveDialog, &d, 0, nullptr);
    HostImage out;
    RunHostFilter(d.session, in, options, &out);
    SetEvent(d.runEnded);
    // The driver has sent its last message once the dialog has ended.
    if (WaitForSingleObject(thread, kPatience) != WAIT_OBJECT_0) {
        ADD_FAILURE() << "the driving thread did not end";
        TerminateThread(thread, 1);
    }
    CloseHandle(thread);
    for (const std::string& trouble : d.troubles) ADD_FAILURE() << trouble;
    const bool shown = d.dialog != nullptr;
    DeleteHostSession(d.session);
    CloseHandle(d.synced);
    CloseHandle(d.runEnded);
    DestroyWindow(d.sync);
    return shown;
}

FilterSettings Defaults() {
    FilterSettings s;
    memset(&s, 0, sizeof s);
    SetDefaultSettings(&s);
    return s;
}

// Pixels of a rectangle of a window's client area (client coordinates, or
// screen coordinates with a null window), 0x00BBGGRR, row by row. They are
// read from the window's own device context, which holds what the module
// drew even before the display shows it.
std::vector<COLORREF> GrabPixels(HWND window, RECT r) {
    const int w = r.right - r.left, h = r.bottom - r.top;
    std::vector<COLORREF> pixels((size_t)w * h);
    HDC source = GetDC(window);
    HDC memory = CreateCompatibleDC(source);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(source, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, w, h, source, r.left, r.top, SRCCOPY);
    GdiFlush();
    const uint8* p = (const uint8*)bits;
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = RGB(p[4 * i + 2], p[4 * i + 1], p[4 * i]);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, source);
    return pixels;
}

// The pixel at the top-left of r once it shows expected, or what it shows
// after kPatience: the popup paints on the dialog's thread.
COLORREF SettledPixel(HWND window, RECT r, COLORREF expected) {
    COLORREF seen = 0;
    WaitFor([&]() { return (seen = GrabPixels(window, r)[0]) == expected; });
    return seen;
}

std::vector<COLORREF> GrabScreen(RECT r) {
    return GrabPixels(nullptr, r);
}

std::vector<COLORREF> GrabClient(HWND dialog, RECT r) {
    return GrabPixels(dialog, r);
}

// Saves the screen rectangle as NAME.bmp in the screenshot folder, if any.
void SaveScreenshot(const char* name, RECT r) {
    const char* folder = getenv("LUSTRATA_SCREENSHOTS");
    if (folder == nullptr || folder[0] == '\0') return;
    Sleep(300);  // the display catches up with the windows' drawing
    const std::vector<COLORREF> pixels = GrabScreen(r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    const int rowBytes = (w * 3 + 3) & ~3;
    std::vector<uint8> file(54 + (size_t)rowBytes * h, 0);
    auto put32 = [&](size_t at, uint32 v) {
        for (int k = 0; k < 4; ++k) file[at + k] = (uint8)(v >> (8 * k));
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, (uint32)file.size());
    put32(10, 54);
    put32(14, 40);
    put32(18, (uint32)w);
    put32(22, (uint32)h);
    file[26] = 1;
    file[28] = 24;
    for (int y = 0; y < h; ++y) {
        uint8* row = &file[54 + (size_t)(h - 1 - y) * rowBytes];
        for (int x = 0; x < w; ++x) {
            const COLORREF c = pixels[(size_t)y * w + x];
            row[3 * x] = GetBValue(c);
            row[3 * x + 1] = GetGValue(c);
            row[3 * x + 2] = GetRValue(c);
        }
    }
    const std::string path = std::string(folder) + "\\" + name + ".bmp";
    FILE* f = fopen(path.c_str(), "wb");
    if (f == nullptr) return;
    fwrite(file.data(), 1, file.size(), f);
    fclose(f);
}

RECT WindowRectOf(HWND w) {
    RECT r = {0, 0, 0, 0};
    GetWindowRect(w, &r);
    return r;
}

RECT Union(RECT a, RECT b) {
    RECT u;
    UnionRect(&u, &a, &b);
    return u;
}

// The 32 x 32 pixels of a bitmap resource of the module.
std::vector<COLORREF> ResourcePixels(int id) {
    std::vector<COLORREF> pixels;
    HBITMAP bitmap =
        (HBITMAP)LoadImageA(Plugin().module, MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
    if (bitmap == nullptr) return pixels;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(memory, bitmap);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) pixels.push_back(GetPixel(memory, x, y));
    }
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    DeleteObject(bitmap);
    return pixels;
}

// The picture a picker button shows: 32 x 32 at (left + 2, top + 4).
std::vector<COLORREF> PickerPicture(Driver& d, int id) {
    const RECT c = d.Control(id);
    const RECT r = {c.left + 2, c.top + 4, c.left + 34, c.top + 36};
    return GrabClient(d.dialog, r);
}

// The open popup list: a press opens it before the press's message returns.
HWND FindPopup() {
    return FindOwnWindow("PopupClass", "zowie");
}

// Sends a move and then a release to the popup at its client point (x, y).
void MoveAndRelease(HWND popup, int x, int y) {
    SendMessageA(popup, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y));
    SendMessageA(popup, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

int ListHeight(int rows) {
    return rows * 36;
}

// The width of the widest blend name in the dialog's font.
int WidestBlendName() {
    const char* names[] = {"normal", "procedural +", "procedural -", "difference", "lighten", "darken",
                           "add",    "subtract",     "multiply",     "screen",     "tarnish", "caustic"};
    HFONT font = CreateFontA(-MulDiv(8, 96, 72), 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 1, "Arial");
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    int widest = 0;
    for (const char* name : names) {
        SIZE size = {0, 0};
        GetTextExtentPoint32A(dc, name, (int)strlen(name), &size);
        if (size.cx > widest) widest = size.cx;
    }
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    DeleteObject(font);
    return widest;
}

struct PopupSeen {
    bool found = false;
    RECT window = {0, 0, 0, 0};
    POINT pointer = {0, 0};  // the press in screen coordinates
    bool closed = false;
    int32 valueAfter = -1;
};

// Presses picker id at its centre, notes the popup, and releases at the
// pressed point without moving (which chooses nothing).
PopupSeen PressPicker(Driver& d, int id, const char* screenshot) {
    PopupSeen seen;
    POINT p = d.CentreOf(id);
    seen.pointer = p;
    ClientToScreen(d.dialog, &seen.pointer);
    d.Press(p);
    HWND popup = FindPopup();
    seen.found = popup != nullptr;
    if (popup == nullptr) return seen;
    seen.window = WindowRectOf(popup);
    if (screenshot != nullptr) {
        SendMessageA(popup, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(20, 36 * 2 + 10));
        UpdateWindow(popup);
        d.Sync();
        RECT client;
        GetClientRect(d.dialog, &client);
        MapWindowPoints(d.dialog, nullptr, (POINT*)&client, 2);
        SaveScreenshot(screenshot, Union(client, seen.window));
    }
    POINT q = seen.pointer;
    ScreenToClient(popup, &q);
    MoveAndRelease(popup, q.x, q.y);
    d.Sync();
    seen.closed = !IsWindow(popup);
    return seen;
}

TEST(WinePickers, APressOpensTheListAtThePointerKeptOnTheScreen) {
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    PopupSeen middle[3], top, bottom;
    const FilterSettings before = Defaults();
    FilterSettings after = before;
    ASSERT_TRUE(RunDialog(before, [&](Driver& d) {
        d.PlaceDialog(screenHeight / 2 - 300);
        middle[0] = PressPicker(d, 21, "dialog-popup-shape");
        middle[1] = PressPicker(d, 17, "dialog-popup-texture");
        middle[2] = PressPicker(d, 66, "dialog-popup-blend");
        d.PlaceDialog(0);
        top = PressPicker(d, 21, nullptr);
        d.PlaceDialog(screenHeight - 60);
        bottom = PressPicker(d, 17, nullptr);
        after = *d.Record();
    }));

    const int rows[3] = {13, 13, 12};
    for (int k = 0; k < 3; ++k) {
        const PopupSeen& s = middle[k];
        ASSERT_TRUE(s.found) << "picker " << k;
        EXPECT_EQ(s.window.left, s.pointer.x);
        const int h = ListHeight(rows[k]);
        int expectedTop = s.pointer.y - h / 2;
        if (expectedTop < 0) expectedTop = 0;
        if (expectedTop + h > screenHeight) expectedTop = screenHeight - h;
        EXPECT_EQ(s.window.top, expectedTop) << "picker " << k;
        EXPECT_EQ(s.window.bottom - s.window.top, h + 8);
        EXPECT_TRUE(s.closed) << "a release without a move closes the list";
    }
    // The shape and texture lists have the same width; the blend list is
    // wider by its longest name.
    const int shapeWidth = middle[0].window.right - middle[0].window.left;
    EXPECT_EQ(middle[1].window.right - middle[1].window.left, shapeWidth);
    EXPECT_EQ(middle[2].window.right - middle[2].window.left - shapeWidth, WidestBlendName());
    const int checkMark = LOWORD(GetMenuCheckMarkDimensions());
    EXPECT_EQ(shapeWidth, (checkMark < 20 ? 20 : checkMark) + 36 + 10);

    ASSERT_TRUE(top.found);
    EXPECT_LT(top.pointer.y - ListHeight(13) / 2, 0);
    EXPECT_EQ(top.window.top, 0);
    ASSERT_TRUE(bottom.found);
    EXPECT_GT(bottom.pointer.y + ListHeight(13) / 2, screenHeight);
    EXPECT_EQ(bottom.window.top, screenHeight - ListHeight(13));

    // Nothing was chosen.
    EXPECT_EQ(after.shape, before.shape);
    EXPECT_EQ(after.texturePreset, before.texturePreset);
    EXPECT_EQ(after.blendMode, before.blendMode);
}

TEST(WinePickers, OutsideTheListNoRowIsHotAndAReleaseChoosesNothing) {
    struct Outside {
        const char* where;
        int x, y;
        COLORREF rowColour = 0;
        bool closed = false;
        int32 shape = -1;
    };
    Outside cases[] = {{"above", 20, -4}, {"left", -3, 36 * 2 + 10}, {"right", 0, 36 * 2 + 10}};
    COLORREF hotColour = 0, coldColour = 0;
    const FilterSettings before = Defaults();
    ASSERT_TRUE(RunDialog(before, [&](Driver& d) {
        for (Outside& c : cases) {
            d.Press(d.CentreOf(21));
            HWND popup = FindPopup();
            if (popup == nullptr) return;
            RECT client;
            GetClientRect(popup, &client);
            if (strcmp(c.where, "right") == 0) c.x = client.right + 2;
            // Row 3 first, so that leaving it shows.
            SendMessageA(popup, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(20, 36 * 2 + 10));
            UpdateWindow(popup);
            const RECT sample = {1, 36 * 2 + 1, 2, 36 * 2 + 2};
            hotColour = SettledPixel(popup, sample, GetSysColor(COLOR_HIGHLIGHT) & 0xFFFFFF);
            SendMessageA(popup, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(c.x, c.y));
            UpdateWindow(popup);
            c.rowColour = SettledPixel(popup, sample, 0xC0C0C0);
            SendMessageA(popup, WM_LBUTTONUP, 0, MAKELPARAM(c.x, c.y));
            d.Sync();
            c.closed = !IsWindow(popup);
            c.shape = d.Record()->shape;
        }
        coldColour = 0xC0C0C0;
    }));
    EXPECT_EQ(hotColour, GetSysColor(COLOR_HIGHLIGHT) & 0xFFFFFF);
    for (const Outside& c : cases) {
        EXPECT_EQ(c.rowColour, coldColour) << c.where;
        EXPECT_TRUE(c.closed) << c.where;
        EXPECT_EQ(c.shape, before.shape) << c.where;
    }
}

TEST(WinePickers, ChoosingARowChangesTheSettingAndThePickerPicture) {
    struct Choice {
        int picker, row, bitmap;
        int32 value = -1;
        bool pictureShown = false;
        bool pictureBefore = false;
        bool previewChanged = false;
    };
    // Shape 5, texture 2 and blend 9, by their bitmaps.
    Choice choices[] = {{21, 5, 155}, {17, 2, 188}, {66, 9, 182}};
    bool rendered[3] = {false, false, false};
    const FilterSettings before = Defaults();
    ASSERT_TRUE(RunDialog(before, [&](Driver& d) {
        for (int k = 0; k < 3; ++k) {
            Choice& c = choices[k];
            const std::vector<COLORREF> expected = ResourcePixels(c.bitmap);
            d.PaintNow();
            c.pictureBefore = PickerPicture(d, c.picker) == expected;
            d.MarkNoRender();
            const std::vector<COLORREF> previewBefore = GrabClient(d.dialog, d.Control(35));
            d.Press(d.CentreOf(c.picker));
            HWND popup = FindPopup();
            if (popup == nullptr) return;
            MoveAndRelease(popup, 20, (c.row - 1) * 36 + 18);
            d.Sync();
            rendered[k] = d.Rendered();
            d.PaintNow();
            c.previewChanged = GrabClient(d.dialog, d.Control(35)) != previewBefore;
            const FilterSettings* s = d.Record();
            c.value = c.picker == 21 ? s->shape : c.picker == 17 ? s->texturePreset : s->blendMode;
            const std::vector<COLORREF> shown = PickerPicture(d, c.picker);
            c.pictureShown = shown == expected;
            for (size_t i = 0; i < shown.size() && i < expected.size(); ++i) {
                if (shown[i] != expected[i]) {
                    printf("picker %d differs at %d,%d: %06lx vs %06lx\n", c.picker, (int)(i % 32),
                           (int)(i / 32), (unsigned long)shown[i], (unsigned long)expected[i]);
                    break;
                }
            }
        }
    }));
    for (int k = 0; k < 3; ++k) {
        const Choice& c = choices[k];
        EXPECT_EQ(c.value, c.row) << "picker " << c.picker;
        EXPECT_FALSE(c.pictureBefore) << "picker " << c.picker;
        EXPECT_TRUE(c.pictureShown) << "picker " << c.picker;
        EXPECT_TRUE(rendered[k]) << "picker " << c.picker << ": the preview is rendered";
        EXPECT_TRUE(c.previewChanged) << "picker " << c.picker;
    }
}

TEST(WinePickers, TextureRowThirteenAsksForAFileAndACancelPutsThePresetBack) {
    bool chooserShown = false;
    int32 presetWhileChoosing = -1, presetAfter = -1, controlPicture = 0;
    bool rendered = true;
    bool previousPicture = false;
    FilterSettings before = Defaults();
    before.texturePreset = 3;
    ASSERT_TRUE(RunDialog(before, [&](Driver& d) {
        d.Press(d.CentreOf(17));
        HWND popup = FindPopup();
        if (popup == nullptr) return;
        const int32 state = d.Globals()->passState;
        d.MarkNoRender();
        MoveAndRelease(popup, 20, 12 * 36 + 18);
        HWND chooser = FindShownWindow(nullptr, kTextureChooser);
        chooserShown = chooser != nullptr;
        if (chooser == nullptr) return;
        presetWhileChoosing = d.Record()->texturePreset;
        PostMessageA(chooser, WM_COMMAND, IDCANCEL, 0);
        if (!WaitUntilClosed(d, chooser, "the file chooser")) return;
        d.Sync();
        rendered = d.Rendered();
        d.Globals()->passState = state;
        presetAfter = d.Record()->texturePreset;
        d.PaintNow();
        previousPicture = PickerPicture(d, 17) == ResourcePixels(189);
        controlPicture = 1;
    }));
    EXPECT_TRUE(chooserShown);
    EXPECT_EQ(presetWhileChoosing, 13);
    EXPECT_EQ(presetAfter, 3);
    EXPECT_EQ(controlPicture, 1);
    EXPECT_TRUE(previousPicture);
    EXPECT_FALSE(rendered) << "a cancelled choice renders nothing";
}

// The texture canvas as the well should show it: 64 x 64 from (ox, oy),
// repeating with the texture's period.
std::vector<COLORREF> ExpectedWell(const FilterSettings* s) {
    std::vector<COLORREF> pixels;
    const Canvas* c = CanvasFromHandle(s->textureCanvas);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const int cx = (s->textureOffsetX + x) % s->textureWidth;
            const int cy = (s->textureOffsetY + y) % s->textureHeight;
            const uint8* p = c->pixels + ((size_t)cy * c->width + cx) * 3;
            pixels.push_back(RGB(p[0], p[1], p[2]));
        }
    }
    return pixels;
}

RECT WellArea(Driver& d) {
    RECT r = d.Control(50);
    OffsetRect(&r, -1, -1);
    r.right = r.left + 64;
    r.bottom = r.top + 64;
    return r;
}

TEST(WinePickers, TheWellShowsTheTextureWrappedAtItsWidth) {
    bool wrapped = false, greyWithoutCanvas = false;
    int32 width = 0;
    FilterSettings before = Defaults();
    before.texturePreset = 7;
    before.textureOffsetX = 200;
    before.textureOffsetY = 0;
    ASSERT_TRUE(RunDialog(before, [&](Driver& d) {
        FilterSettings* s = d.MutableRecord();
        width = s->textureWidth;
        InvalidateRect(d.dialog, nullptr, FALSE);
        UpdateWindow(d.dialog);
        d.Sync();
        wrapped = GrabClient(d.dialog, WellArea(d)) == ExpectedWell(s);
        RECT shot = d.Control(49);
        MapWindowPoints(d.dialog, nullptr, (POINT*)&shot, 2);
        InflateRect(&shot, 40, 40);
        SaveScreenshot("dialog-well-panned", shot);

        // Without a texture canvas the well is plain grey.
        const intptr_t canvas = s->textureCanvas;
        s->textureCanvas = 0;
        InvalidateRect(d.dialog, nullptr, FALSE);
        UpdateWindow(d.dialog);
        d.Sync();
        const std::vector<COLORREF> grey = GrabClient(d.dialog, d.Control(50));
        greyWithoutCanvas = grey == std::vector<COLORREF>(grey.size(), 0x808080);
        s->textureCanvas = canvas;
        InvalidateRect(d.dialog, nullptr, FALSE);
        UpdateWindow(d.dialog);
        d.Sync();
    }));
    EXPECT_EQ(width, 256);
    EXPECT_TRUE(wrapped) << "columns 200..255, then 0..7";
    EXPECT_TRUE(greyWithoutCanvas);
}

TEST(WinePickers, DragsInTheWellPanByAtMostOnePeriodAndAreNoClicks) {
    struct Drag {
        const char* what;
        int dx, dy;
        int32 offsetX, offsetY;
        int32 seenX = -1, seenY = -1;
        bool chooserOpened = false;
        bool shown = false;
    } drags[] = {
        {"one pixel right", 1, 0, 199, 0},
        {"far right", 300, 0, 199, 0},  // more than the width: one period, no move
        {"two up", 0, -2, 199, 2},
    };
    FilterSettings before = Defaults();
    before.texturePreset = 7;
    before.textureOffsetX = 200;
    ASSERT_TRUE(RunDialog(before, [&](Driver& d) {
        for (Drag& g : drags) {
            const POINT start = d.CentreOf(50);
            d.Press(start);
            d.Sync();  // the posted first step
            const POINT end = {start.x + g.dx, start.y + g.dy};
            d.Move(end);
            // Back inside for the release where the move went outside. It is
            // posted: a release taken for a click opens the file chooser
            // within its handling, and the chooser's loop then handles the
            // sync.
            const POINT at = g.dx > 64 ? start : end;
            PostMessageA(d.dialog, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
            d.Sync();
            // A chooser opened at the release exists by now, shown or not.
            HWND chooser = FindOwnWindow(nullptr, kTextureChooser, false);
            g.chooserOpened = chooser != nullptr;
            if (chooser != nullptr) {
                PostMessageA(chooser, WM_COMMAND, IDCANCEL, 0);
                WaitUntilClosed(d, chooser, "the file chooser");
                d.Sync();
            }
            const FilterSettings* s = d.Record();
            g.seenX = s->textureOffsetX;
            g.seenY = s->textureOffsetY;
            d.PaintNow();
            g.shown = GrabClient(d.dialog, WellArea(d)) == ExpectedWell(s);
        }
        // The environment turned a quarter.
        d.Command(63);
        d.Sync();
        RECT shot = d.Control(37);
        MapWindowPoints(d.dialog, nullptr, (POINT*)&shot, 2);
        InflateRect(&shot, 40, 40);
        SaveScreenshot("dialog-well-environment-turned", shot);
    }));
    for (const Drag& g : drags) {
        EXPECT_EQ(g.seenX, g.offsetX) << g.what;
        EXPECT_EQ(g.seenY, g.offsetY) << g.what;
        EXPECT_FALSE(g.chooserOpened) << g.what;
        EXPECT_TRUE(g.shown) << g.what;
    }
}

TEST(WinePickers, TheEnvironmentButtonShowsTheEnvironmentsBase) {
    bool shown = false, turnedShown = false;
    int32 turns = -1;
    ASSERT_TRUE(RunDialog(Defaults(), [&](Driver& d) {
        auto expected = [&]() {
            std::vector<COLORREF> pixels;
            const Canvas* c = CanvasFromHandle(d.Record()->environmentCanvas);
            for (int y = 0; y < 64; ++y) {
                for (int x = 0; x < 64; ++x) {
                    const uint8* p = c->pixels + ((size_t)y * c->width + x) * 3;
                    pixels.push_back(RGB(p[0], p[1], p[2]));
                }
            }
            return pixels;
        };
        RECT r = d.Control(38);
        r.right = r.left + 64;
        r.bottom = r.top + 64;
        InvalidateRect(GetDlgItem(d.dialog, 38), nullptr, FALSE);
        UpdateWindow(GetDlgItem(d.dialog, 38));
        d.Sync();
        shown = GrabClient(d.dialog, r) == expected();
        d.Command(63);
        d.Sync();
        UpdateWindow(GetDlgItem(d.dialog, 38));
        d.Sync();
        turns = d.Record()->environmentTurns;
        turnedShown = GrabClient(d.dialog, r) == expected();
    }));
    EXPECT_TRUE(shown);
    EXPECT_EQ(turns, 1);
    EXPECT_TRUE(turnedShown);
}

}  // namespace
