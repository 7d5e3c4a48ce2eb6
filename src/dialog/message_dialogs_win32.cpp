// The message dialogs of the Windows build: the named dialog resource, no
// owner, centred on the screen; its texts 99, 100 and 101 get their
// placeholders filled when it opens, and any button ends it with its id.
#include <windows.h>

#include "../platform/message_box.h"
#include "message_dialogs.h"

namespace {

enum { kFirstTextId = 99, kLastTextId = 101 };

void CentreOnScreen(HWND dialog) {
    RECT box;
    if (!GetWindowRect(dialog, &box)) return;
    int left = (GetSystemMetrics(SM_CXSCREEN) - (box.right - box.left)) / 2;
    int top = (GetSystemMetrics(SM_CYSCREEN) - (box.bottom - box.top)) / 2;
    if (left < 0) left = 0;
    if (top < 0) top = 0;
    SetWindowPos(dialog, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR CALLBACK MessageDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        static char text[kMessageTextSize];
        for (int id = kFirstTextId; id <= kLastTextId; ++id) {
            if (GetDlgItem(dialog, id) == nullptr) continue;
            if (GetDlgItemTextA(dialog, id, text, kMessageTextSize) <= 0) continue;
            ReplacePlaceholders(text, kMessageTextSize);
            SetDlgItemTextA(dialog, id, text);
        }
        CentreOnScreen(dialog);
        return TRUE;
    }
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

// The module's own instance, which holds the dialog resources.
HINSTANCE ModuleInstance() {
    HMODULE module = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       (LPCSTR)&MessageDialogProc, &module);
    return module;
}

}  // namespace

// The texts come from the dialog resource itself, so the filled copies are
// not needed here.
int ShowPlatformMessageDialog(const char* resourceName, const char* const[3]) {
    INT_PTR pressed = DialogBoxParamA(ModuleInstance(), resourceName, nullptr, MessageDialogProc, 0);
    // A dialog that cannot be shown counts as cancelled.
    if (pressed <= 0) return 1;
    return (int)pressed;
}
