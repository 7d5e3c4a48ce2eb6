// The shape, texture and blend pickers: their picture menus, buttons and
// popup lists (Windows build).
#pragma once
#include <windows.h>

#include "../core/globals.h"

void RegisterPopupClass();
void BuildPictureMenus();
void FreePictureMenus();
// Draws picker 21, 17 or 66 with the picture of its current choice.
void DrawPickerButton(HWND dialog, int id);
// Opens the popup list of picker id at screen point at.
void ShowPickerPopup(HWND dialog, POINT at, int id);
BOOL MeasurePickerItem(MEASUREITEMSTRUCT* item);
void DrawPickerItem(const DRAWITEMSTRUCT* item);
// Stores the value of picture-menu command commandId in ControlValue of its
// picker and returns the picker's id (-1 for an unknown command).
int PickerCommand(int commandId);
