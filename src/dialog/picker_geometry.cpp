/*
 * Works out where a picker's popup list opens and which row lies under the pointer, in plain
 * integer arithmetic without any kept state.
 */
#include "picker_geometry.h"

int32 PopupTop(int32 pointerY, int32 listHeight, int32 screenHeight) {
    int32 top = pointerY - listHeight / 2;
    if (top < 0) top = 0;
    if (top + listHeight > screenHeight) top = screenHeight - listHeight;
    return top;
}

int32 PopupHotRow(int32 x, int32 y, int32 listWidth, int32 itemCount, int32 rowHeight) {
    if (x < 0 || x > listWidth || y < 0 || rowHeight < 1) return 0;
    // With 36-pixel rows, y = 35 gives row 1 and y = 36 row 2.
    const int32 row = y / rowHeight + 1;
    return row > itemCount ? 0 : row;
}

int32 PickerItemBaseWidth(int32 checkMarkWidth) {
    return (checkMarkWidth < 20 ? 20 : checkMarkWidth) + 36;
}
