// Drawing of the picture-menu items, shared by the popup list and the
// dialog's owner-drawn item requests, and of the three picker buttons.
#include <string.h>

#include "../platform/module_instance.h"
#include "dialog_parts_win32.h"
#include "dialog_scale.h"
#include "dialog_shared_win32.h"
#include "picker_geometry.h"
#include "picker_registry_win32.h"
#include "picture_pickers_win32.h"

namespace {

enum { kTickIcon = 202, kPopupGrey = 0xC0C0C0 };

bool IsBlendItem(const PictureMenuItem* item) {
    return item->pickerId == 66;
}

// The record's current value of the picker's setting.
int32 CurrentChoice(int pickerId) {
    // Without dialog globals or a settings record the choice reads as 0; an id other than 21 and
    // 17 gets the blend mode.
    FilterSettings* s = DialogGlobals != nullptr ? Settings(DialogGlobals) : nullptr;
    if (s == nullptr) return 0;
    if (pickerId == 21) return s->shape;
    if (pickerId == 17) return s->texturePreset;
    return s->blendMode;
}

}  // namespace

BOOL MeasurePickerItem(MEASUREITEMSTRUCT* request) {
    // The check mark as the system gives it, in 96 dpi pixels.
    const int32 checkMark = MulDiv(LOWORD(GetMenuCheckMarkDimensions()), kBaseDpi, WindowSystemDpi());
    request->itemHeight = Px(kPickerRowHeight);
    request->itemWidth = Px(PickerItemBaseWidth(checkMark));
    const PictureMenuItem* item = ItemByCommand((int32)request->itemID);
    if (item != nullptr && IsBlendItem(item)) {
        const char* name = BlendModeName(item->value);
        HDC dc = GetDC(nullptr);
        // The name must be measured in the font DrawPickerItem writes it with; the extent is then
        // already in device pixels and is added without Px.
        HGDIOBJ old = SelectObject(dc, DialogFont());
        SIZE extent = {0, 0};
        GetTextExtentPoint32A(dc, name, (int)strlen(name), &extent);
        SelectObject(dc, old);
        ReleaseDC(nullptr, dc);
        request->itemWidth += extent.cx;
    }
    return TRUE;
}

void DrawPickerItem(const DRAWITEMSTRUCT* request) {
    const PictureMenuItem* item = ItemByCommand((int32)request->itemID);
    if (item == nullptr) return;
    HDC dc = request->hDC;
    RECT r = request->rcItem;
    const bool selected = (request->itemState & ODS_SELECTED) != 0;

    HBRUSH brush = CreateSolidBrush(selected ? GetSysColor(COLOR_HIGHLIGHT) : (COLORREF)kPopupGrey);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    DrawItemBitmap(dc, item->bitmap, r.left + Px(14), r.top + Px(2));
    // The tick follows ControlValue, while the picture on the picker button follows the settings
    // record through CurrentChoice.
    if (item->value == ControlValue[item->pickerId]) {
        const int size = Px(32);
        HICON tick = (HICON)LoadImageA((HINSTANCE)ModuleInstance(), MAKEINTRESOURCEA(kTickIcon), IMAGE_ICON,
                                       size, size, 0);
        if (tick != nullptr) {
            DrawIconEx(dc, r.left + Px(4), r.top + (r.bottom - r.top) / 2 - Px(2), tick, size, size, 0,
                       nullptr, DI_NORMAL);
            // The icon was loaded without LR_SHARED, so this call owns it; without the destroy,
            // each redraw of a ticked row would leak one.
            DestroyIcon(tick);
        }
    }
    if (IsBlendItem(item)) {
        const char* name = BlendModeName(item->value);
        RECT text = r;
        // The offset moves the right edge too, so DrawTextA does not clip at the row's edge; the
        // name stays inside because MeasurePickerItem made the row wide enough.
        OffsetRect(&text, Px(52), Px(10));
        HGDIOBJ old = SelectObject(dc, DialogFont());
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : 0x000000);
        DrawTextA(dc, name, (int)strlen(name), &text, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(dc, old);
    }
}

// Paints straight onto the dialog through its own device context, frame and shadow first and the
// picture last; an id without a menu draws nothing.
void DrawPickerButton(HWND dialog, int id) {
    HMENU menu = PickerMenu(id);
    if (menu == nullptr) return;
    const RECT c = ControlRect(dialog, id);
    const int l = c.left, t = c.top, r = c.right, b = c.bottom;
    HDC dc = GetDC(dialog);
    const int w = LineWidth(DialogDpi);
    DrawOutline(dc, l, t + Px(2), r - Px(2), b, 0x000000, 0x000000);
    DrawOutline(dc, l + w, t + Px(2) + w, r - Px(2) - w, b - w, 0xFFFFFF, 0xFFFFFF);
    // A shadow on the right and bottom.
    HBRUSH black = (HBRUSH)GetStockObject(BLACK_BRUSH);
    // The two strips meet at the lower right corner: with 96 dpi, w = 1, r = 100 and b = 50, the
    // upright one fills column 99 down to row 50 and the flat one row 51 up to column 99.
    const int x = r - Px(1), y = b + Px(1);
    RECT down = {x, t + Px(5), x + w, y};
    RECT across = {l + Px(2) + w, y, x + w, y + w};
    FillRect(dc, &down, black);
    FillRect(dc, &across, black);

    // The current choice's picture; the first shape's when no item matches.
    const int32 choice = CurrentChoice(id);
    // A negative menuItemLast leaves no fallback entry, and the button then keeps an empty frame
    // unless an item matches.
    const PictureMenuItem* shown = menuItemLast >= 0 ? &MenuItemTable[0] : nullptr;
    for (int32 n = 1; n <= MenuItemCount(menu); ++n) {
        const PictureMenuItem* item = ItemOfMenu(menu, n);
        // Items are matched by value and not by row number, so a menu's order need not follow the
        // setting's numbering.
        if (item->value == choice) {
            shown = item;
            break;
        }
    }
    if (shown != nullptr) DrawItemBitmap(dc, shown->bitmap, l + Px(2), t + Px(4));
    ReleaseDC(dialog, dc);
}
