// Painting of the dialog: the background bitmap, every custom-drawn element at
// each WM_PAINT, and the owner-drawn buttons on WM_DRAWITEM.
#include "control_math.h"
#include "control_tables.h"
#include "dialog_parts_win32.h"
#include "dialog_shared_win32.h"
#include "picture_pickers_win32.h"
#include "picture_wells_win32.h"

namespace {
// Paints the dialog in three separate steps: the background, the custom-drawn elements and the
// owner-drawn buttons. The last two read the settings record through DialogGlobals and draw
// nothing while there is none. PaintDialog redraws its whole set each time, whichever control was
// invalidated, and leaves the owner-drawn buttons to DrawDialogItem.
const int kBackgroundBitmap = 239;
}

void PaintBackground(HWND dialog, HDC dc) {
    RECT area;
    GetClientRect(dialog, &area);
    // White goes down first, so any area the bitmap does not cover, or all of it when the bitmap
    // cannot be loaded, still has a defined colour.
    FillRect(dc, &area, (HBRUSH)GetStockObject(WHITE_BRUSH));
    DrawBitmapResource(dc, kBackgroundBitmap, 0, 0);
}

void PaintDialog(HWND dialog) {
    FilterGlobals* g = DialogGlobals;
    FilterSettings* s = g != nullptr ? Settings(g) : nullptr;
    if (s == nullptr) return;
    // A full paint asks for erasing, while a drag step of the preview passes false.
    if (s->previewAvailable) DrawPreview(dialog, g, true);
    DrawLightPad(dialog, 33, s->light1Direction[0], s->light1Direction[1], s->light1Direction[2]);
    DrawLightPad(dialog, 45, s->light2Direction[0], s->light2Direction[1], s->light2Direction[2]);
    for (int32 id : kSliderIds) DrawSlider(dialog, id);
    DrawToggle(dialog, 74, s->causticGrey);
    DrawToggle(dialog, 39, s->autoPreview);
    DrawTextureWell(dialog, g);
    for (int32 id : kReadoutIds) DrawReadout(dialog, id);
    for (const LabelText& label : kLabels) DrawLabel(dialog, label.id);
    DrawPickerButton(dialog, 21);
    DrawPickerButton(dialog, 17);
    DrawPickerButton(dialog, 66);
    // Drawn last so that no other element of this pass paints over the mark.
    DrawFocusMark(dialog);
}

// Answers TRUE in every case, also for an unknown id or without settings.
BOOL DrawDialogItem(HWND dialog, int id, const DRAWITEMSTRUCT* request) {
    FilterGlobals* g = DialogGlobals;
    FilterSettings* s = g != nullptr ? Settings(g) : nullptr;
    if (s == nullptr) return TRUE;
    switch (id) {
        case 0:
            DrawPickerItem(request);
            break;
        case 2:
            DrawTextButton(dialog, 2, request, 0xFFFFFF, "Cancel", false);
            break;
        case 3:
            DrawTextButton(dialog, 3, request, 0xFFFFFF, "OK", false);
            break;
        case 38:
            DrawWorldButton(dialog, request, g);
            break;
        case 44:
            DrawColorSwatch(dialog, 44, request, s->light1Color);
            break;
        case 46:
            DrawColorSwatch(dialog, 46, request, s->light2Color);
            break;
        case 60:
            DrawColorSwatch(dialog, 60, request, s->tarnishColor);
            break;
        case 47:
            // The look follows the flags set by SetZoomMarks, so that must run before the repaint
            // it asks for.
            DrawTextButton(dialog, 47, request, 0xFFFFFF, "+", g->zoomInEnabled != 1);
            break;
        case 48:
            DrawTextButton(dialog, 48, request, 0xFFFFFF, "-", g->zoomOutEnabled != 1);
            break;
        case 61:
        case 62:
        case 63:
        case 65:
            DrawIconButton(dialog, id, request);
            break;
        case 72:
            DrawZoomButton(dialog, 72, request, g);
            break;
        default:
            break;
    }
    return TRUE;
}
