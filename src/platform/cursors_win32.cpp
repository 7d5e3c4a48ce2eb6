// The dialog's cursors: system cursors and the module's hand cursors.
#include <windows.h>

#include "cursors.h"
#include "module_instance.h"

namespace {

// The hands at the size in use, loaded once for each size: the closed
// (107) and the open hand (108).
int handSize = 32;
HCURSOR hands[2];
int loadedSize = 0;

void ShowModuleCursor(int id) {
    if (handSize == 32) {
        // The resources' own size: the system's shared cursors.
        HCURSOR cursor = LoadCursorA((HINSTANCE)ModuleInstance(), MAKEINTRESOURCEA(id));
        SetCursor(cursor != nullptr ? cursor : LoadCursorA(nullptr, (LPCSTR)IDC_ARROW));
        return;
    }
    if (loadedSize != handSize) {
        // The cursor on the screen may be one of the old hands.
        SetCursor(LoadCursorA(nullptr, (LPCSTR)IDC_ARROW));
        for (HCURSOR& hand : hands) {
            if (hand != nullptr) DestroyCursor(hand);
            hand = nullptr;
        }
        for (int k = 0; k < 2; ++k)
            hands[k] = (HCURSOR)LoadImageA((HINSTANCE)ModuleInstance(), MAKEINTRESOURCEA(107 + k),
                                           IMAGE_CURSOR, handSize, handSize, 0);
        loadedSize = handSize;
    }
    HCURSOR cursor = hands[id == 107 ? 0 : 1];
    SetCursor(cursor != nullptr ? cursor : LoadCursorA(nullptr, (LPCSTR)IDC_ARROW));
}

}  // namespace

void SetHandCursorDpi(int dpi) {
    handSize = (32 * dpi + 48) / 96;
}

void ShowWaitCursor() {
    SetCursor(LoadCursorA(nullptr, (LPCSTR)IDC_WAIT));
}
void ShowArrowCursor() {
    SetCursor(LoadCursorA(nullptr, (LPCSTR)IDC_ARROW));
}
void ShowClosedHandCursor() {
    ShowModuleCursor(107);
}
void ShowOpenHandCursor() {
    ShowModuleCursor(108);
}
