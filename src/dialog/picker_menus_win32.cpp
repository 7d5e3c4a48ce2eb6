// The three picture menus and the registry of their items: built at every
// dialog start, freed at OK and Cancel.
#include "../platform/module_instance.h"
#include "control_tables.h"
#include "dialog_scale.h"
#include "dialog_shared_win32.h"
#include "picker_registry_win32.h"
#include "picture_pickers_win32.h"

// Entries 0 to menuItemLast are filled without gaps, and an entry's index is its command id minus
// kFirstPictureCommand. ItemByCommand indexes straight into the table on that basis, so entries
// must not be reordered or removed singly.
PictureMenuItem MenuItemTable[kMenuItemCapacity];
int32 menuItemLast = -1;

namespace {

enum { kShapeMenu = 0, kTextureMenu = 1, kBlendMenu = 2, kMenuCount = 3 };

HMENU PictureMenus[kMenuCount];

const int32 kPickerIds[kMenuCount] = {21, 17, 66};

// Bitmap resources of the items, in value order from 1.
const int kShapeBitmaps[] = {146, 152, 153, 154, 155, 156, 157, 160, 163, 161, 162, 166, 168};
const int kTextureBitmaps[] = {187, 188, 189, 190, 191, 192, 193, 194, 195, 196, 197, 198, 199};
const int kBlendBitmaps[] = {169, 175, 176, 177, 178, 179, 180, 181, 182, 183, 184, 185};

const char* const kBlendNames[12] = {"normal",   "procedural +", "procedural -", "difference",
                                     "lighten",  "darken",       "add",          "subtract",
                                     "multiply", "screen",       "tarnish",      "caustic"};

// Appends one menu's items after those already registered and stops quietly when the table is
// full; the three menus need 38 of the 50 entries. The third texture gets index 15, command 2015
// and value 3.
void AddItems(int menuIndex, const int* bitmaps, int count) {
    HMENU menu = PictureMenus[menuIndex];
    for (int k = 0; k < count && menuItemLast + 1 < kMenuItemCapacity; ++k) {
        const int32 index = menuItemLast + 1;
        PictureMenuItem& item = MenuItemTable[index];
        item.bitmap = LoadArtNearestScale(bitmaps[k]);
        item.menu = menu;
        item.commandId = kFirstPictureCommand + index;
        item.value = k + 1;
        item.pickerId = kPickerIds[menuIndex];
        // If the menu could not be created, the item is still registered, so later items keep
        // their command ids.
        if (menu != nullptr)
            AppendMenuA(menu, MF_OWNERDRAW, (UINT_PTR)item.commandId, (LPCSTR)(intptr_t)index);
        menuItemLast = index;
    }
}

}  // namespace

// The order of the AddItems calls fixes the command ids: shapes 2000 to 2012, textures 2013 to
// 2025, blends 2026 to 2037.
void BuildPictureMenus() {
    // Anything left from a dialog that ended without OK or Cancel goes first.
    FreePictureMenus();
    for (int m = 0; m < kMenuCount; ++m) PictureMenus[m] = CreatePopupMenu();
    AddItems(kShapeMenu, kShapeBitmaps, 13);
    AddItems(kTextureMenu, kTextureBitmaps, 13);
    AddItems(kBlendMenu, kBlendBitmaps, 12);
}

// The bitmaps go before menuItemLast is reset, since it bounds the loop that finds them. With the
// handles cleared, a second call has nothing to free.
void FreePictureMenus() {
    for (int32 i = 0; i <= menuItemLast; ++i) {
        if (MenuItemTable[i].bitmap != nullptr) DeleteObject(MenuItemTable[i].bitmap);
        MenuItemTable[i] = PictureMenuItem{};
    }
    menuItemLast = -1;
    for (int m = 0; m < kMenuCount; ++m) {
        if (PictureMenus[m] != nullptr) DestroyMenu(PictureMenus[m]);
        PictureMenus[m] = nullptr;
    }
}

// Command 2015, for example, stores 3 in ControlValue[17] and returns 17. An unknown command
// changes nothing.
int PickerCommand(int commandId) {
    const PictureMenuItem* item = ItemByCommand(commandId);
    if (item == nullptr) return -1;
    ControlValue[item->pickerId] = item->value;
    return item->pickerId;
}

HMENU PickerMenu(int pickerId) {
    for (int m = 0; m < kMenuCount; ++m) {
        if (kPickerIds[m] == pickerId) return PictureMenus[m];
    }
    return nullptr;
}

const PictureMenuItem* ItemByCommand(int32 commandId) {
    const int32 index = commandId - kFirstPictureCommand;
    if (index < 0 || index > menuItemLast) return nullptr;
    return &MenuItemTable[index];
}

// Counts n down on this menu's items only, so an n below 1 or past the last item gives null.
const PictureMenuItem* ItemOfMenu(HMENU menu, int32 n) {
    if (menu == nullptr) return nullptr;
    for (int32 i = 0; i <= menuItemLast; ++i) {
        if (MenuItemTable[i].menu == menu && --n == 0) return &MenuItemTable[i];
    }
    return nullptr;
}

// A null menu counts as empty, which makes ShowPickerPopup return before it opens a window.
int32 MenuItemCount(HMENU menu) {
    int32 count = 0;
    for (int32 i = 0; i <= menuItemLast; ++i) {
        if (menu != nullptr && MenuItemTable[i].menu == menu) ++count;
    }
    return count;
}

const char* BlendModeName(int32 value) {
    return value >= 1 && value <= 12 ? kBlendNames[value - 1] : "*";
}

void DrawItemBitmap(HDC dc, HBITMAP bitmap, int x, int y) {
    CopyBitmapScaled(dc, bitmap, x, y, Px(kPickerPictureSide), Px(kPickerPictureSide));
}
