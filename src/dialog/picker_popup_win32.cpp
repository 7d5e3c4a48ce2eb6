// The popup list of a picker: opened at the pointer by a press on the
// picker, it holds the capture, lights the row under the pointer and posts
// the chosen item's command to the dialog at the release.
#include "../platform/module_instance.h"
#include "dialog_scale.h"
#include "picker_geometry.h"
#include "picker_registry_win32.h"
#include "picture_pickers_win32.h"

namespace {

const char kPopupClass[] = "PopupClass";

// The open popup: its menu, hot row (1-based, 0 none), list width and owner.
struct PopupState {
    HMENU menu;
    int32 hotRow;
    int32 width;
    HWND owner;
    bool closing;  // set once the popup is on its way out
};
PopupState popupState;

RECT RowRect(int32 row) {
    const int32 height = Px(kPickerRowHeight);
    RECT r = {0, (row - 1) * height, popupState.width, row * height};
    return r;
}

void InvalidateRow(HWND popup, int32 row) {
    if (row < 1) return;
    RECT r = RowRect(row);
    InvalidateRect(popup, &r, FALSE);
}

void PaintRows(HWND popup) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(popup, &paint);
    const int32 count = MenuItemCount(popupState.menu);
    for (int32 row = 1; row <= count; ++row) {
        const PictureMenuItem* item = ItemOfMenu(popupState.menu, row);
        DRAWITEMSTRUCT request = {};
        request.CtlType = ODT_MENU;
        request.itemID = (UINT)item->commandId;
        request.itemAction = ODA_DRAWENTIRE;
        request.itemState = row == popupState.hotRow ? ODS_SELECTED : 0;
        request.hwndItem = (HWND)popupState.menu;
        request.hDC = dc;
        request.rcItem = RowRect(row);
        DrawPickerItem(&request);
    }
    EndPaint(popup, &paint);
}

LRESULT CALLBACK PopupWndProc(HWND popup, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_MOUSEMOVE: {
            // Signed client coordinates: with the capture the pointer may be
            // anywhere on the screen.
            const int32 x = (short)LOWORD(lParam), y = (short)HIWORD(lParam);
            const int32 row =
                PopupHotRow(x, y, popupState.width, MenuItemCount(popupState.menu), Px(kPickerRowHeight));
            if (row != popupState.hotRow) {
                InvalidateRow(popup, popupState.hotRow);
                popupState.hotRow = row;
                InvalidateRow(popup, row);
            }
            return 0;
        }
        case WM_LBUTTONUP: {
            const PictureMenuItem* item =
                popupState.hotRow > 0 ? ItemOfMenu(popupState.menu, popupState.hotRow) : nullptr;
            popupState.closing = true;
            ReleaseCapture();
            DestroyWindow(popup);
            if (item != nullptr)
                PostMessageA(popupState.owner, WM_COMMAND, MAKEWPARAM(item->commandId, 0), 0);
            return 1;
        }
        case WM_CAPTURECHANGED:
            // Another window took the mouse (the release will never come
            // here): the popup closes without a choice.
            if (!popupState.closing) {
                popupState.closing = true;
                DestroyWindow(popup);
            }
            return 0;
        case WM_ERASEBKGND: {
            RECT r;
            GetClientRect(popup, &r);
            HBRUSH brush = CreateSolidBrush(0xC0C0C0);
            FillRect((HDC)wParam, &r, brush);
            DeleteObject(brush);
            return 1;
        }
        case WM_PAINT:
            PaintRows(popup);
            return 0;
        default:
            return DefWindowProcA(popup, message, wParam, lParam);
    }
}

}  // namespace

void RegisterPopupClass() {
    WNDCLASSA c = {};
    c.style = CS_SAVEBITS;
    c.lpfnWndProc = PopupWndProc;
    c.hInstance = (HINSTANCE)ModuleInstance();
    c.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    c.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    c.lpszClassName = kPopupClass;
    // Registered at every start; a class that exists already is fine.
    RegisterClassA(&c);
}

void ShowPickerPopup(HWND dialog, POINT at, int id) {
    HMENU menu = PickerMenu(id);
    const int32 count = MenuItemCount(menu);
    if (count == 0) return;
    int32 height = 0, width = 0;
    for (int32 n = 1; n <= count; ++n) {
        MEASUREITEMSTRUCT request = {};
        request.CtlType = ODT_MENU;
        request.itemID = (UINT)ItemOfMenu(menu, n)->commandId;
        MeasurePickerItem(&request);
        height += (int32)request.itemHeight;
        if ((int32)request.itemWidth > width) width = (int32)request.itemWidth;
    }
    popupState.menu = menu;
    popupState.hotRow = 0;
    popupState.width = width;
    popupState.owner = dialog;
    popupState.closing = false;

    const int32 top = PopupTop(at.y, height, GetSystemMetrics(SM_CYSCREEN));
    HWND popup = CreateWindowExA(0, kPopupClass, "zowie", WS_POPUP | WS_DLGFRAME, at.x, top, width + Px(10),
                                 height + Px(8), dialog, nullptr, (HINSTANCE)ModuleInstance(), nullptr);
    if (popup == nullptr) return;
    ShowWindow(popup, SW_SHOW);
    UpdateWindow(popup);
    SetCapture(popup);
}
