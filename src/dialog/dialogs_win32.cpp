// The about box and the memory report of the Windows build.
#include <windows.h>

#include "dialogs.h"
#include "message_dialogs.h"
#include "platform/module_instance.h"

namespace {

// Places the dialog over the middle of its owner (or of the screen).
void CentreOverOwner(HWND dialog) {
    RECT outer;
    HWND owner = GetWindow(dialog, GW_OWNER);
    if (owner == nullptr || !GetWindowRect(owner, &outer)) {
        outer = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    }
    RECT own;
    GetWindowRect(dialog, &own);
    int width = own.right - own.left;
    int height = own.bottom - own.top;
    int left = outer.left + ((outer.right - outer.left) - width) / 2;
    int top = outer.top + ((outer.bottom - outer.top) - height) / 2;
    if (left < 0) left = 0;
    if (top < 0) top = 0;
    SetWindowPos(dialog, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR CALLBACK AboutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            CentreOverOwner(dialog);
            return 0;
        case WM_ERASEBKGND: {
            RECT area;
            GetClientRect(dialog, &area);
            FillRect((HDC)wParam, &area, (HBRUSH)GetStockObject(WHITE_BRUSH));
            return 1;
        }
        case WM_COMMAND:
            // A click on any picture, Enter or Escape closes the box.
            if (HIWORD(wParam) != 0) return 1;
            EndDialog(dialog, LOWORD(wParam));
            return 1;
        default:
            return 0;
    }
}

}  // namespace

void AboutBox(AboutRecord* about) {
    HWND owner = nullptr;
    if (about != nullptr && about->platformData != nullptr)
        owner = (HWND)((PlatformData*)about->platformData)->hwnd;
    DialogBoxParamA((HINSTANCE)ModuleInstance(), "ABOUTBOX", owner, AboutProc, 0);
}

void ReportNotEnoughMemory() {
    SetMessageParameters(nullptr, nullptr, nullptr, nullptr);
    ShowMessageDialog("NOT_ENOUGH_MEMORY");
}
