// Placeholder bodies until the pickers are drawn and tracked.
#include "picture_pickers_win32.h"

void RegisterPopupClass() {}
void BuildPictureMenus() {}
void FreePictureMenus() {}
void DrawPickerButton(HWND, int) {}
void ShowPickerPopup(HWND, POINT, int) {}
BOOL MeasurePickerItem(MEASUREITEMSTRUCT*) {
    return FALSE;
}
void DrawPickerItem(const DRAWITEMSTRUCT*) {}
int PickerCommand(int) {
    return -1;
}
