// The registry of picture-menu items shared by the pickers' menus, buttons,
// popup and item drawing (Windows build).
#pragma once
#include <windows.h>

#include "../core/pi_types.h"

enum { kMenuItemCapacity = 50, kFirstPictureCommand = 2000, kPickerPictureSide = 32 };

// One picture-menu item: its picture, its menu, its command id (2000 + its
// index), the value it stands for and the picker it belongs to.
struct PictureMenuItem {
    HBITMAP bitmap;
    HMENU menu;
    int32 commandId;
    int32 value;
    int32 pickerId;
};

extern PictureMenuItem MenuItemTable[kMenuItemCapacity];
// Index of the last registered item; -1 when the registry is empty.
extern int32 menuItemLast;

// The menu of picker 21, 17 or 66 (null for any other id or before the
// menus are built).
HMENU PickerMenu(int pickerId);
// The item with this command id, or null.
const PictureMenuItem* ItemByCommand(int32 commandId);
// The n-th item (1 = first) of menu, or null.
const PictureMenuItem* ItemOfMenu(HMENU menu, int32 n);
int32 MenuItemCount(HMENU menu);
// The blend mode's name as the blend list shows it; "*" outside 1..12.
const char* BlendModeName(int32 value);
// Copies the whole of bitmap to (x, y), 32 x 32 at 96 dpi scaled to the
// dialog's dpi.
void DrawItemBitmap(HDC dc, HBITMAP bitmap, int x, int y);
