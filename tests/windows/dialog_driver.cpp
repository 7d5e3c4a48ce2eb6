// The dialog driver: a thread timer started before the run finds the dialog
// once its modal loop shows it and runs the script inside that loop, so every
// message is handled in the dialog's own thread and order.
#include "dialog_driver.h"

#include <gtest/gtest.h>

namespace {

// Lives on RunWithDialog's stack. A timer callback receives no pointer of the caller's, so
// RunPendingScript reaches it through pending.
struct PendingScript {
    HostSession* session = nullptr;
    const std::function<void(DialogDriver&)>* script = nullptr;
    bool ran = false;
    bool leftOpen = false;
    UINT_PTR timer = 0;
};
// Null except while RunWithDialog is inside the host run. There is one slot, so runs cannot nest.
PendingScript* pending = nullptr;

// "#32770" is the class of every standard dialog, message boxes included, so the caption has to
// match too. A dialog still being set up is not yet visible and is passed over. FALSE ends the
// enumeration at the first match.
BOOL CALLBACK FindShownDialog(HWND window, LPARAM data) {
    char name[32] = {0}, caption[32] = {0};
    GetClassNameA(window, name, sizeof name);
    GetWindowTextA(window, caption, sizeof caption);
    if (strcmp(name, "#32770") == 0 && strcmp(caption, "Lustrata") == 0 && IsWindowVisible(window)) {
        *(HWND*)data = window;
        return FALSE;
    }
    return TRUE;
}

HWND FindOwnDialog() {
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindShownDialog, (LPARAM)&found);
    return found;
}

// Hidden windows count as well, unlike in FindShownDialog, so a dialog that was ended but not
// destroyed still shows up.
BOOL CALLBACK CountModuleWindow(HWND window, LPARAM data) {
    char name[32] = {0};
    GetClassNameA(window, name, sizeof name);
    if (strcmp(name, "#32770") == 0 || strcmp(name, "PopupClass") == 0) ++*(int*)data;
    return TRUE;
}

// Runs every 20 ms from whichever message loop is active on this thread, and returns without
// effect until the dialog is visible.
void CALLBACK RunPendingScript(HWND, UINT, UINT_PTR, DWORD) {
    if (pending == nullptr || pending->ran) return;
    HWND dialog = FindOwnDialog();
    if (dialog == nullptr) return;
    // Both steps come before the script because its Pump dispatches timer messages too. KillTimer
    // does not remove one already queued, and ran stops that one from starting the script again.
    KillTimer(nullptr, pending->timer);
    pending->ran = true;
    DialogDriver driver;
    driver.dialog = dialog;
    driver.session = pending->session;
    UpdateWindow(dialog);
    driver.Pump();
    (*pending->script)(driver);
    if (driver.Open()) {
        pending->leftOpen = true;
        // Command 2 is IDCANCEL. It ends the modal loop, without which RunHostFilter would not
        // return.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(2, 0), 0);
    }
}

HWND HostWindow() {
    static HWND window = nullptr;
    if (window != nullptr) return window;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "LustrataTestHost";
    wc.hbrBackground = (HBRUSH)GetStockObject(GRAY_BRUSH);
    RegisterClassA(&wc);
    window = CreateWindowA("LustrataTestHost", "Test host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1000, 720,
                           nullptr, nullptr, wc.hInstance, nullptr);
    return window;
}

}  // namespace

void DialogDriver::Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // The dialog manager gets each message first, as in a modal loop, so Tab, arrows and
        // mnemonics work. IsWindow is asked each time because an earlier message may have
        // destroyed the dialog.
        if (IsWindow(dialog) && IsDialogMessageA(dialog, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

void DialogDriver::Press(int x, int y) {
    // SendMessage returns after the dialog has handled the press, so Pump then sees only what is
    // queued. The message goes to the dialog itself, even if a child control lies at that point.
    SendMessageA(dialog, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    Pump();
}
void DialogDriver::DoubleClick(int x, int y) {
    SendMessageA(dialog, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(x, y));
    Pump();
}
void DialogDriver::Move(int x, int y) {
    SendMessageA(dialog, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y));
    Pump();
}
void DialogDriver::Release(int x, int y) {
    SendMessageA(dialog, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    Pump();
}
void DialogDriver::Drag(int x0, int y0, int x1, int y1) {
    Press(x0, y0);
    // A drag without distance sends no move, which makes Click a bare press and release.
    if (x1 != x0 || y1 != y0) Move(x1, y1);
    Release(x1, y1);
}
void DialogDriver::Command(int id, int code) {
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, code), (LPARAM)GetDlgItem(dialog, id));
    Pump();
}
void DialogDriver::Key(int virtualKey) {
    HWND focus = GetFocus();
    HWND target = (focus != nullptr && (focus == dialog || IsChild(dialog, focus))) ? focus : dialog;
    // Posted, not sent, because IsDialogMessageA sees only messages taken from the queue.
    PostMessageA(target, WM_KEYDOWN, virtualKey, 1);
    // Bits 30 and 31 mark a key that was down and is now released; the low word is a repeat count
    // of 1.
    PostMessageA(target, WM_KEYUP, virtualKey, 0xC0000001);
    Pump();
}

void DialogDriver::Mnemonic(char letter) {
    HWND focus = GetFocus();
    HWND target = (focus != nullptr && (focus == dialog || IsChild(dialog, focus))) ? focus : dialog;
    // Bit 29 says that Alt is held.
    PostMessageA(target, WM_SYSCHAR, (WPARAM)letter, 0x20000001);
    Pump();
}

FilterSettings* DialogDriver::Record() {
    return (FilterSettings*)HostParameters(session);
}
FilterGlobals* DialogDriver::Globals() {
    Handle block = (Handle)HostDataValue(session);
    // The host's value is a handle, a pointer to the block's pointer, so it is dereferenced anew
    // on each call.
    return block != nullptr ? (FilterGlobals*)*block : nullptr;
}

RECT DialogDriver::ControlRect(int id) {
    RECT r = {0, 0, 0, 0};
    HWND control = GetDlgItem(dialog, id);
    if (control == nullptr) return r;
    GetClientRect(control, &r);
    // Maps the rectangle as two points, giving the coordinates that Press and Drag take. An
    // unknown id returns all zeros above.
    MapWindowPoints(control, dialog, (POINT*)&r, 2);
    return r;
}

std::vector<uint32_t> DialogDriver::Capture() {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels = CaptureClient(&width, &height);
    // Pads or cuts the end without rearranging rows, so PixelAt's y * 680 + x fits only a client
    // area 680 pixels wide.
    pixels.resize((size_t)680 * 370, 0);
    return pixels;
}

std::vector<uint32_t> DialogDriver::CaptureClient(int* clientWidth, int* clientHeight) {
    RECT client = {0, 0, 0, 0};
    GetClientRect(dialog, &client);
    const int width = client.right, height = client.bottom;
    *clientWidth = width;
    *clientHeight = height;
    std::vector<uint32_t> pixels((size_t)width * height, 0);
    HDC source = GetDC(dialog);
    HDC memory = CreateCompatibleDC(source);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height puts the top row first, and 32-bit rows have no padding, so pixel (x, y)
    // is at y * width + x.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, source, 0, 0, SRCCOPY);
    // GDI may batch the blit; it must be finished before the bits are read directly.
    GdiFlush();
    const uint32_t* data = (const uint32_t*)bits;
    // The top byte carries no colour, so it is cleared to let pixels compare equal.
    for (size_t k = 0; k < pixels.size(); ++k) pixels[k] = data[k] & 0xFFFFFF;
    // A bitmap still selected into a device context cannot be deleted.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(dialog, source);
    return pixels;
}

int16 RunWithDialog(HostSession* session, const HostImage& in, HostOptions options,
                    const std::function<void(DialogDriver&)>& script, HostImage* out) {
    // The pointer stays away from the dialog, so no real mouse message mixes
    // with the script's.
    SetCursorPos(0, 0);
    PendingScript state;
    state.session = session;
    state.script = &script;
    pending = &state;
    // Set before the run, since RunHostFilter blocks while the dialog is open. With no window
    // given, the system picks the id, which KillTimer needs later.
    state.timer = SetTimer(nullptr, 0, 20, RunPendingScript);
    options.hostWindow = (intptr_t)HostWindow();
    // The host draws the preview (a host without displayPixels gets a
    // message box at every render).
    if (options.displayPixels == nullptr) options.offerDisplayPixels = true;
    options.runParametersSelector = true;
    options.playInfo = plugInDialogDisplay;
    HostImage shown;
    int16 result = RunHostFilter(session, in, options, out != nullptr ? out : &shown);
    // Without a dialog the callback never stopped the timer, and it would keep firing after state
    // is gone.
    if (!state.ran) KillTimer(nullptr, state.timer);
    pending = nullptr;
    EXPECT_TRUE(state.ran) << "the dialog was not shown";
    EXPECT_FALSE(state.leftOpen) << "the script left the dialog open";
    return result;
}

int CountModuleWindows() {
    int count = 0;
    EnumThreadWindows(GetCurrentThreadId(), CountModuleWindow, (LPARAM)&count);
    return count;
}

std::vector<uint32_t> ModuleBitmap(HMODULE module, int id, int* width, int* height) {
    std::vector<uint32_t> pixels;
    HBITMAP bitmap =
        (HBITMAP)LoadImageA(module, MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
    // A missing bitmap leaves width and height untouched.
    if (bitmap == nullptr) return pixels;
    BITMAP info;
    GetObjectA(bitmap, sizeof info, &info);
    *width = info.bmWidth;
    *height = info.bmHeight;
    BITMAPINFO request = {};
    request.bmiHeader.biSize = sizeof request.bmiHeader;
    request.bmiHeader.biWidth = info.bmWidth;
    request.bmiHeader.biHeight = -info.bmHeight;
    request.bmiHeader.biPlanes = 1;
    request.bmiHeader.biBitCount = 32;
    pixels.resize((size_t)info.bmWidth * info.bmHeight);
    HDC screen = GetDC(nullptr);
    // Converts from the resource's own colour depth to the 32-bit, top-down layout requested
    // above.
    GetDIBits(screen, bitmap, 0, info.bmHeight, pixels.data(), &request, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    DeleteObject(bitmap);
    for (uint32_t& p : pixels) p &= 0xFFFFFF;
    return pixels;
}

void MakeGradient(HostImage* image, int32 width, int32 height) {
    image->width = width;
    image->height = height;
    image->planes = 3;
    image->pixels.resize((size_t)width * height * 3);
    for (int32 y = 0; y < height; ++y)
        for (int32 x = 0; x < width; ++x) {
            uint8* p = &image->pixels[((size_t)y * width + x) * 3];
            // Stays below 255: with width 100, the last column gives 99 * 255 / 100 = 252.
            p[0] = (uint8)(x * 255 / width);
            p[1] = (uint8)(y * 255 / height);
            // Wraps every 256 steps along the diagonal: x + y = 300 gives 44.
            p[2] = (uint8)((x + y) & 255);
        }
}
