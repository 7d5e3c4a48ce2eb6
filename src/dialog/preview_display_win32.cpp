// The preview's display: a white area framed in black inside control 35, with
// the host drawing the proxy's output buffer centred in it.
#include "../preview/preview.h"
#include "dialog_parts_win32.h"
#include "dialog_scale.h"
#include "dialog_shared_win32.h"

void DrawPreview(HWND dialog, FilterGlobals* g, bool erase) {
    RECT area = ControlRect(dialog, 35);
    MapWindowPoints(dialog, nullptr, (POINT*)&area, 2);  // screen coordinates
    InflateRect(&area, -Px(2), -Px(2));
    RECT local = area;
    MapWindowPoints(nullptr, dialog, (POINT*)&local, 2);

    HDC dc = GetDC(dialog);
    if (erase) FillRect(dc, &local, (HBRUSH)GetStockObject(WHITE_BRUSH));
    // The black frame just outside the area.
    const int w = LineWidth(DialogDpi);
    DrawOutline(dc, local.left - w, local.top - w, local.right + w - 1, local.bottom + w - 1, 0x000000,
                0x000000);

    FilterRecord* record = g->filterRecord;
    if (record != nullptr && record->displayPixels != nullptr) {
        // The proxy centred in the area, worked out on the screen.
        POINT at = {(area.left + area.right - (record->outRect.right - record->outRect.left)) / 2,
                    (area.top + area.bottom - (record->outRect.bottom - record->outRect.top)) / 2};
        ScreenToClient(dialog, &at);
        PSPixelMap map;
        DescribePreviewPixels(g, &map);
        record->displayPixels(&map, &map.bounds, at.y, at.x, dc);
    }
    ReleaseDC(dialog, dc);
}
