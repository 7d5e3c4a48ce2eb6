// The keyboard: every control that takes the mouse is a stop of the Tab
// order and shows the focus. The drawn controls' rectangles become focusable
// windows that draw nothing and let the mouse through to the dialog; their
// keys come here: sliders step with the arrows (one) and Page Up and Page
// Down (ten), Home and End go to the ends; the light pads' knobs move with
// the arrows; Space flips a toggle and opens the texture well's file; the
// pickers step through their choices; the arrows pan the texture and the
// zoomed preview.
#include "../platform/cursors.h"
#include "../preview/preview.h"
#include "control_math.h"
#include "control_tables.h"
#include "dialog_parts_win32.h"
#include "dialog_scale.h"
#include "dialog_shared_win32.h"
#include "picker_registry_win32.h"
#include "picture_pickers_win32.h"
#include "picture_wells_win32.h"
#include "texture_well_math.h"

namespace {

// The drawn controls that take keys, and the buttons that had no Tab stop.
const int kKeyStops[] = {9, 11, 12, 15, 19, 27, 28, 42, 52, 55, 58, 69, 33, 45, 74, 39, 21, 17, 66, 50, 35};
const int kUntabbedButtons[] = {61, 62, 65, 72};
// The Tab order: Cancel and OK first (Cancel has the focus at the start, as
// the first stop), then top to bottom and left to right, column by column.
const int kTabOrder[] = {2,  3,  21, 9,  11, 19, 28, 12, 15, 52, 27, 74, 55, 42, 58, 60, 33,
                         44, 45, 46, 17, 50, 69, 38, 63, 66, 65, 62, 61, 35, 39, 48, 72, 47};

const COLORREF kFocusColour = 0xC86E2E;  // the art's blue accent

WNDPROC staticProc = nullptr;
int focusedStop = 0;  // id of the drawn control with the focus, 0 for none

bool IsSlider(int id) {
    for (int32 slider : kSliderIds)
        if (slider == id) return true;
    return false;
}

// Where the focus of a drawn control shows: just outside its rectangle (the
// preview's and the pads' marks stay inside theirs).
RECT FocusMarkRect(HWND dialog, int id) {
    RECT r = ControlRect(dialog, id);
    if (id == 35) return r;
    if (id == 33 || id == 45) {
        r.right += Px(6);  // the pad's picture reaches past its rectangle
        return r;
    }
    InflateRect(&r, Px(2), Px(2));
    return r;
}

void InvalidateFocusMark(HWND dialog, int id) {
    RECT r = FocusMarkRect(dialog, id);
    InvalidateRect(dialog, &r, TRUE);  // the background goes back under the old mark
}

LRESULT CALLBACK KeyStopProc(HWND stop, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND dialog = GetParent(stop);
    const int id = GetDlgCtrlID(stop);
    switch (message) {
        case WM_NCHITTEST:
            return HTTRANSPARENT;  // the dialog's own mouse handling stays
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            BeginPaint(stop, &paint);
            EndPaint(stop, &paint);
            return 0;
        }
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS;
        case WM_SETFOCUS:
            focusedStop = id;
            InvalidateFocusMark(dialog, id);
            return 0;
        case WM_KILLFOCUS:
            if (focusedStop == id) focusedStop = 0;
            InvalidateFocusMark(dialog, id);
            return 0;
        case WM_KEYDOWN:
            if (DialogKey(dialog, id, (int)wParam)) return 0;
            break;
        default:
            break;
    }
    return CallWindowProcA(staticProc, stop, message, wParam, lParam);
}

void StepSlider(HWND dialog, FilterGlobals* g, int id, int key) {
    int32 value = ControlValue[id];
    if (key == VK_LEFT || key == VK_DOWN) value -= 1;
    if (key == VK_RIGHT || key == VK_UP) value += 1;
    if (key == VK_PRIOR) value += 10;
    if (key == VK_NEXT) value -= 10;
    if (key == VK_HOME) value = ControlMin[id];
    if (key == VK_END) value = ControlMax[id];
    if (value < ControlMin[id]) value = ControlMin[id];
    if (value > ControlMax[id]) value = ControlMax[id];
    if (value == ControlValue[id]) return;
    ControlValue[id] = value;
    DrawSlider(dialog, id);
    DrawReadout(dialog, id);
    UpdatePreview(dialog, g);
}

bool ArrowStep(int key, int* dx, int* dy) {
    *dx = key == VK_LEFT ? -1 : key == VK_RIGHT ? 1 : 0;
    *dy = key == VK_UP ? -1 : key == VK_DOWN ? 1 : 0;
    return *dx != 0 || *dy != 0;
}

// The next or previous choice of a picker, as its list would give it; the
// texture picker's arrows stay among the built-in textures (the picture
// file is chosen with the well).
void StepPicker(HWND dialog, int id, int key) {
    int32 step = (key == VK_DOWN || key == VK_RIGHT) ? 1 : (key == VK_UP || key == VK_LEFT) ? -1 : 0;
    if (step == 0) return;
    const int32 highest = id == 17 ? 12 : ControlMax[id];
    const int32 value = ControlValue[id] + step;
    if (value < ControlMin[id] || value > highest) return;
    HMENU menu = PickerMenu(id);
    for (int32 n = 1; n <= MenuItemCount(menu); ++n) {
        const PictureMenuItem* item = ItemOfMenu(menu, n);
        if (item->value == value) {
            DialogCommand(dialog, item->commandId, 0);
            return;
        }
    }
}

void PanPreviewByKey(HWND dialog, FilterGlobals* g, int dx, int dy) {
    FilterSettings* s = Settings(g);
    if (s->previewScale == g->fitScale) return;  // the whole image shows
    // As a drag of 16 pixels the other way: the view moves to the arrow.
    const Point from = {0, 0};
    const Point to = {(int16)(-dy * Px(16)), (int16)(-dx * Px(16))};
    s->lastMousePoint = from;
    const bool moved = DragPreviewStep(g, to);
    ShowArrowCursor();
    if (moved) UpdatePreview(dialog, g);
}

}  // namespace

void MakeKeyboardStops(HWND dialog) {
    focusedStop = 0;
    for (int id : kKeyStops) {
        HWND stop = GetDlgItem(dialog, id);
        if (stop == nullptr) continue;
        WNDPROC old = (WNDPROC)SetWindowLongPtrA(stop, GWLP_WNDPROC, (LONG_PTR)KeyStopProc);
        if (old != KeyStopProc) staticProc = old;
        SetWindowLongPtrA(stop, GWL_STYLE, GetWindowLongPtrA(stop, GWL_STYLE) | WS_TABSTOP);
        ShowWindow(stop, SW_SHOWNA);
    }
    for (int id : kUntabbedButtons) {
        HWND button = GetDlgItem(dialog, id);
        if (button != nullptr)
            SetWindowLongPtrA(button, GWL_STYLE, GetWindowLongPtrA(button, GWL_STYLE) | WS_TABSTOP);
    }
    // Each in turn to the bottom of the order gives the Tab order.
    for (int id : kTabOrder) {
        HWND control = GetDlgItem(dialog, id);
        if (control != nullptr)
            SetWindowPos(control, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
}

void DrawFocusMark(HWND dialog) {
    if (focusedStop == 0 || GetFocus() != GetDlgItem(dialog, focusedStop)) return;
    RECT r = FocusMarkRect(dialog, focusedStop);
    HDC dc = GetDC(dialog);
    DrawOutline(dc, r.left, r.top, r.right - 1, r.bottom - 1, kFocusColour, kFocusColour);
    ReleaseDC(dialog, dc);
}

bool DialogKey(HWND dialog, int id, int key) {
    FilterGlobals* g = DialogGlobals;
    FilterSettings* s = g != nullptr ? Settings(g) : nullptr;
    if (s == nullptr || s->trackedControl != -1) return false;
    int dx = 0, dy = 0;
    if (IsSlider(id)) {
        StepSlider(dialog, g, id, key);
    } else if (id == 33 || id == 45) {
        if (!ArrowStep(key, &dx, &dy)) return false;
        float* direction = id == 33 ? s->light1Direction : s->light2Direction;
        LightPadNudge(&direction[0], &direction[1], dx, dy);
        DrawLightPad(dialog, id, direction[0], direction[1], direction[2]);
        UpdatePreview(dialog, g);
    } else if (id == 74 || id == 39) {
        if (key != VK_SPACE) return false;
        int32* value = id == 74 ? &s->causticGrey : &s->autoPreview;
        *value = *value != 0 ? 0 : 1;
        DrawToggle(dialog, id, *value);
        if (id == 74 || s->autoPreview == 1) UpdatePreview(dialog, g);
    } else if (id == 21 || id == 17 || id == 66) {
        StepPicker(dialog, id, key);
    } else if (id == 50) {
        if (key == VK_SPACE) {
            ClickTextureWell(dialog, g);
        } else if (ArrowStep(key, &dx, &dy)) {
            s->textureOffsetX = PannedOffset(s->textureOffsetX, dx, s->textureWidth);
            s->textureOffsetY = PannedOffset(s->textureOffsetY, dy, s->textureHeight);
            DrawTextureWell(dialog, g);
            UpdatePreview(dialog, g);
        } else {
            return false;
        }
    } else if (id == 35) {
        if (!ArrowStep(key, &dx, &dy)) return false;
        PanPreviewByKey(dialog, g, dx, dy);
    } else {
        return false;
    }
    return true;
}
