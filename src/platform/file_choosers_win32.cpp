// The system's open and save choosers in the explorer style, without owner
// window, the read-only box hidden, centred by a hook.
#include <windows.h>
#include <commdlg.h>
#include <string.h>

#include "file_choosers.h"

namespace {

// Centres the chooser on its parent window, or on the screen when it has
// none, keeping its left and top edges on the screen.
void CentreChooser(HWND chooser) {
    RECT box, area;
    if (!GetWindowRect(chooser, &box)) return;
    HWND parent = GetParent(chooser);
    if (parent == nullptr || !GetWindowRect(parent, &area)) {
        area.left = 0;
        area.top = 0;
        area.right = GetSystemMetrics(SM_CXSCREEN);
        area.bottom = GetSystemMetrics(SM_CYSCREEN);
    }
    int left = area.left + ((area.right - area.left) - (box.right - box.left)) / 2;
    int top = area.top + ((area.bottom - area.top) - (box.bottom - box.top)) / 2;
    if (left < 0) left = 0;
    if (top < 0) top = 0;
    SetWindowPos(chooser, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The hook's dialog is a child of the chooser itself.
UINT_PTR CALLBACK ChooserHook(HWND child, UINT message, WPARAM, LPARAM lParam) {
    if (message == WM_NOTIFY && ((OFNOTIFYA*)lParam)->hdr.code == CDN_INITDONE)
        CentreChooser(GetParent(child));
    return 0;
}

bool RunChooser(bool open, int kind, const char* title, char* path) {
    // Filter strings: description, pattern, then an empty pair ending the list.
    static const char kBitmapFilter[] = "Bitmap files (*.bmp)\0*.bmp\0";
    static const char kPresetFilter[] = "Lustrata presets (*.q9q)\0*.q9q\0";
    char chosen[MAX_PATH] = {0};
    OPENFILENAMEA ofn;
    memset(&ofn, 0, sizeof(ofn));
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = nullptr;
    ofn.lpstrFilter = kind == 1 ? kPresetFilter : kBitmapFilter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = chosen;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrTitle = title;
    ofn.lpstrDefExt = kind == 1 ? "q9q" : "bmp";
    ofn.lpfnHook = ChooserHook;
    ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLEHOOK;
    if (open) ofn.Flags |= OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
    BOOL confirmed = open ? GetOpenFileNameA(&ofn) : GetSaveFileNameA(&ofn);
    if (!confirmed) return false;
    chosen[MAX_PATH - 1] = '\0';
    memcpy(path, chosen, MAX_PATH);
    return true;
}

}  // namespace

bool ChooseFileToOpen(int kind, const char* title, char* path) {
    return RunChooser(true, kind, title, path);
}
bool ChooseFileToSave(int kind, const char* title, char* path) {
    return RunChooser(false, kind, title, path);
}

// Queued answers belong to the portable build; the real choosers ignore them.
void QueueChooserAnswer(const char*) {}
void ClearChooserAnswers() {}
