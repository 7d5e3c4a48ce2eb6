// The dialog's cursors: system cursors and the module's hand cursors.
#include <windows.h>

#include "cursors.h"
#include "module_instance.h"

namespace {

void ShowModuleCursor(int id) {
    HCURSOR cursor = LoadCursorA((HINSTANCE)ModuleInstance(), MAKEINTRESOURCEA(id));
    SetCursor(cursor != nullptr ? cursor : LoadCursorA(nullptr, (LPCSTR)IDC_ARROW));
}

}  // namespace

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
