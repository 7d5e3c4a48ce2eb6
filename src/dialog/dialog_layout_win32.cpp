// The dialog's layout: a client area the size of the background bitmap, every
// control at its pixel rectangle, both scaled to the window's dpi, the
// placement over the parent window, and the hit test in the dialog's order.
#include "control_places.h"
#include "dialog_parts_win32.h"
#include "dialog_scale.h"
#include "dialog_shared_win32.h"

namespace {

const int kClientWidth = 680;
const int kClientHeight = 370;

const int kHitOrder[] = {35, 33, 45, 42, 27, 55, 12, 52, 28, 11, 9, 15, 58, 19, 69, 74, 39, 21, 17, 66, 50};

// The two decorations shown by bitmap statics, and their pictures at the
// dialog's scale (made at a layout at another scale than 96 dpi, kept until
// the next such layout, after the statics that showed them are gone).
struct Decoration {
    int id, bitmap;
};
const Decoration kDecorations[] = {{24, 240}, {73, 122}};
HBITMAP scaledDecorations[2];

void ShowDecorationsAtScale(HWND dialog) {
    for (int k = 0; k < 2; ++k) {
        HWND control = GetDlgItem(dialog, kDecorations[k].id);
        HBITMAP picture = nullptr;
        SIZE size;
        if (control != nullptr && BitmapResourceSize(kDecorations[k].bitmap, &size)) {
            HDC screen = GetDC(nullptr);
            HDC memory = CreateCompatibleDC(screen);
            picture = CreateCompatibleBitmap(screen, size.cx, size.cy);
            HGDIOBJ old = SelectObject(memory, picture);
            DrawBitmapResource(memory, kDecorations[k].bitmap, 0, 0);
            SelectObject(memory, old);
            DeleteDC(memory);
            ReleaseDC(nullptr, screen);
            SendMessageA(control, STM_SETIMAGE, IMAGE_BITMAP, (LPARAM)picture);
        }
        if (scaledDecorations[k] != nullptr) DeleteObject(scaledDecorations[k]);
        scaledDecorations[k] = picture;
    }
}

}  // namespace

int32 WindowDpi(HWND dialog) {
    // Systems without the per-window call still load the module: it is
    // looked up at run time, and the screen's logical pixels answer instead.
    typedef UINT(WINAPI * DpiForWindowProc)(HWND);
    static DpiForWindowProc dpiForWindow =
        (DpiForWindowProc)(void*)GetProcAddress(GetModuleHandleA("user32.dll"), "GetDpiForWindow");
    int32 dpi = dpiForWindow != nullptr ? (int32)dpiForWindow(dialog) : 0;
    if (dpi <= 0) {
        HDC screen = GetDC(nullptr);
        dpi = GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(nullptr, screen);
    }
    return UsableDpi(dpi);
}

int32 WindowSystemDpi() {
    HDC screen = GetDC(nullptr);
    const int32 dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : kBaseDpi;
}

RECT LayoutRect(int id) {
    RECT r = {0, 0, 0, 0};
    for (const ControlPlace& p : kControlPlaces) {
        if (p.id != id) continue;
        r = RECT{Px(p.left), Px(p.top), Px(p.right), Px(p.bottom)};
    }
    return r;
}

void LayoutDialog(HWND dialog) {
    RECT outer, inner;
    GetWindowRect(dialog, &outer);
    GetClientRect(dialog, &inner);
    int width = (outer.right - outer.left) - (inner.right - inner.left) + Px(kClientWidth);
    int height = (outer.bottom - outer.top) - (inner.bottom - inner.top) + Px(kClientHeight);
    SetWindowPos(dialog, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // At 96 dpi the statics show their own bitmaps, unless this dialog was
    // at another scale before. (A bitmap static takes its picture's size, so
    // the pictures go first.)
    static HWND rescaledDialog = nullptr;
    if (DialogDpi != kBaseDpi || rescaledDialog == dialog) {
        ShowDecorationsAtScale(dialog);
        rescaledDialog = dialog;
    }
    for (const ControlPlace& p : kControlPlaces) {
        HWND control = GetDlgItem(dialog, p.id);
        const RECT r = LayoutRect(p.id);
        if (control != nullptr)
            SetWindowPos(control, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void PlaceOverParent(HWND dialog) {
    // Horizontally centred over the parent's client area, a third of the way
    // down, kept on the screen.
    RECT parent = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    RECT screen = parent;
    HWND owner = GetWindow(dialog, GW_OWNER);
    if (owner != nullptr && IsWindowVisible(owner) && GetClientRect(owner, &parent))
        MapWindowPoints(owner, nullptr, (POINT*)&parent, 2);
    RECT own;
    GetWindowRect(dialog, &own);
    int width = own.right - own.left;
    int height = own.bottom - own.top;
    int left = parent.left + ((parent.right - parent.left) - width) / 2;
    int top = parent.top + ((parent.bottom - parent.top) - height) / 3;
    if (left + width > screen.right) left = screen.right - width;
    if (top + height > screen.bottom) top = screen.bottom - height;
    if (left < 0) left = 0;
    if (top < 0) top = 0;
    SetWindowPos(dialog, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool PointInControl(HWND dialog, int id, POINT p) {
    RECT r = ControlRect(dialog, id);
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

int HitTestControl(HWND dialog, POINT p) {
    for (int id : kHitOrder)
        if (PointInControl(dialog, id, p)) return id;
    return -1;
}
