// The main dialog DISSOLVESANSPARAM and its window procedure: the start,
// painting, commands and mouse input routed to the dialog's parts.
#include <windows.h>

#include "../core/module_export.h"
#include "../platform/cursors.h"
#include "../platform/module_instance.h"
#include "../preview/preview.h"
#include "control_math.h"
#include "control_tables.h"
#include "dialog_parts_win32.h"
#include "dialog_scale.h"
#include "dialog_shared_win32.h"
#include "main_dialog.h"
#include "picture_pickers_win32.h"

CancelBackup DialogCancelBackup;

namespace {

void StartPreview(HWND dialog, FilterGlobals* g) {
    FilterSettings* s = Settings(g);
    RECT area = ControlRect(dialog, 35);
    Rect r = {(int16)area.top, (int16)area.left, (int16)area.bottom, (int16)area.right};
    int32 fit = PreparePreviewArea(g, r);
    RequestPreviewProxy(g, fit);
    g->fitScale = fit;
    s->previewScale = fit;
    s->previewLeft = 0;
    s->previewTop = 0;
    RequestPreviewProxy(g, s->previewScale);
    g->surfacePassesEnabled = 1;
    ShowWaitCursor();
    if (Result(g) == noErr) {
        RenderPreview(g);
    } else {
        // The dialog works on without a preview.
        s->previewAvailable = 0;
        SetResult(g, noErr);
    }
    ShowArrowCursor();
}

// The scale of the dialog's window, for the layout, the art, the fonts and
// the hand cursors.
void UseDpi(int32 dpi) {
    DialogDpi = UsableDpi(dpi);
    SetHandCursorDpi(DialogDpi);
}

// The window moved to a screen of another dpi: the layout at the new scale,
// at the place the system suggests, and the preview fitted again to its
// larger or smaller area.
INT_PTR ChangeDpi(HWND dialog, int32 dpi, const RECT* suggested) {
    FilterGlobals* g = DialogGlobals;
    FilterSettings* s = g != nullptr ? Settings(g) : nullptr;
    if (s == nullptr || UsableDpi(dpi) == DialogDpi) return 0;
    UseDpi(dpi);
    LayoutDialog(dialog);
    if (suggested != nullptr)
        SetWindowPos(dialog, nullptr, suggested->left, suggested->top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (s->previewAvailable) StartPreview(dialog, g);
    SetZoomMarks(dialog, g);
    InvalidateRect(dialog, nullptr, TRUE);
    return 0;
}

INT_PTR StartDialog(HWND dialog, FilterGlobals* g) {
    DialogGlobals = g;
    FilterSettings* s = Settings(g);
    UseDpi(WindowDpi(dialog));
    LayoutDialog(dialog);
    MakeKeyboardStops(dialog);
    PlaceOverParent(dialog);
    s->previewMode = 1;
    s->trackedControl = -1;
    FillCancelBackup(&DialogCancelBackup, s);
    FillControlBitmaps();
    RegisterPopupClass();
    BuildPictureMenus();
    FillControlRanges();
    SettingsToControls(g, dialog, true);
    ControlsToSettings(g);
    s->previousTexturePreset = s->texturePreset;
    if (s->previewAvailable)
        StartPreview(dialog, g);
    else if (g->fitScale < 1)
        g->fitScale = 1;
    SetZoomMarks(dialog, g);
    PaintDialog(dialog);
    return 0;
}

}  // namespace

extern "C" LUSTRATA_EXPORT INT_PTR CALLBACK DissolveProc(HWND dialog, UINT message, WPARAM wParam,
                                                         LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            return StartDialog(dialog, (FilterGlobals*)lParam);
        case WM_ERASEBKGND:
            PaintBackground(dialog, (HDC)wParam);
            return 1;
        case WM_PAINT: {
            // Validate (and erase, when asked) first, then draw every element
            // through the dialog's own device contexts.
            PAINTSTRUCT paint;
            BeginPaint(dialog, &paint);
            EndPaint(dialog, &paint);
            PaintDialog(dialog);
            return 0;
        }
        case WM_DRAWITEM:
            return DrawDialogItem(dialog, (int)wParam, (const DRAWITEMSTRUCT*)lParam);
        case WM_MEASUREITEM:
            if (wParam == 0) return MeasurePickerItem((MEASUREITEMSTRUCT*)lParam);
            return 0;
        case WM_COMMAND:
            return DialogCommand(dialog, LOWORD(wParam), HIWORD(wParam));
        case WM_MOUSEMOVE:
            return DialogMove(dialog, lParam);
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:  // a quick second press is a press like the first
            return DialogPress(dialog, wParam, lParam);
        case WM_LBUTTONUP:
            return DialogRelease(dialog);
        case WM_DPICHANGED:
            return ChangeDpi(dialog, HIWORD(wParam), (const RECT*)lParam);
        default:
            return 0;
    }
}

void SetPortableDialogAnswer(int16) {}

void RunMainDialog(FilterGlobals* g) {
    HWND owner = nullptr;
    FilterRecord* record = g->filterRecord;
    if (record != nullptr && record->platformData != nullptr)
        owner = (HWND)((PlatformData*)record->platformData)->hwnd;
    INT_PTR answer =
        DialogBoxParamA((HINSTANCE)ModuleInstance(), "DISSOLVESANSPARAM", owner, DissolveProc, (LPARAM)g);
    // A dialog that cannot be opened changes nothing and runs nothing.
    if (answer == -1 || answer == 0) SetResult(g, userCanceledErr);
    DialogGlobals = nullptr;
    UseDpi(kBaseDpi);
}
