// Mouse input of the dialog: a press takes the capture for the control under
// it, every move goes to that control's tracker, and the release finishes the
// press (toggles flip, the texture well may open a file) and updates the
// preview once.
#include <windowsx.h>

#include "../pictures/picture_canvases.h"
#include "../platform/cursors.h"
#include "../preview/preview.h"
#include "control_math.h"
#include "control_tables.h"
#include "dialog_parts_win32.h"
#include "dialog_shared_win32.h"
#include "picture_choices.h"
#include "picture_pickers_win32.h"
#include "picture_wells_win32.h"

namespace {

const int kWell = 50;
const int kPreview = 35;

POINT PointOf(LPARAM lParam) {
    POINT p = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    return p;
}

bool IsSlider(int id) {
    for (int32 slider : kSliderIds)
        if (slider == id) return true;
    return false;
}

bool PreviewCanPan(FilterGlobals* g) {
    return Settings(g)->previewScale != g->fitScale;
}

// Over the preview control the hand shows wherever a press would pan, the
// whole control, not only the part the picture covers.
void SetHoverCursor(HWND dialog, FilterGlobals* g, POINT p) {
    if (PointInControl(dialog, kPreview, p)) {
        if (PreviewCanPan(g))
            ShowOpenHandCursor();
        else
            ShowArrowCursor();
    } else if (PointInControl(dialog, kWell, p)) {
        ShowOpenHandCursor();
    } else {
        ShowArrowCursor();
    }
}

// A release over the texture well without a drag is a click that opens a
// texture picture. Returns whether the preview is to be rendered.
bool FinishWellPress(HWND dialog, FilterGlobals* g) {
    FilterSettings* s = Settings(g);
    if (s->dragMoved == 1) return true;
    if (ControlValue[kWell] != 1) return false;
    return OpenTexturePictureFromWell(dialog, g);
}

}  // namespace

bool OpenTexturePictureFromWell(HWND dialog, FilterGlobals* g) {
    FilterSettings* s = Settings(g);
    bool render = true;
    if (!ChooseTexturePicture(g)) {
        s->texturePreset = s->previousTexturePreset;
        ControlValue[17] = s->texturePreset;
        InvalidateControl(dialog, 17);
        render = false;
    } else if (s->texturePreset != 13) {
        s->texturePreset = 13;
        ControlValue[17] = 13;
        InvalidateControl(dialog, 17);
        s->previousTexturePreset = 13;
    }
    InvalidateControl(dialog, 49);
    return render;
}

void ClickTextureWell(HWND dialog, FilterGlobals* g) {
    if (OpenTexturePictureFromWell(dialog, g)) UpdatePreview(dialog, g);
}

INT_PTR DialogPress(HWND dialog, WPARAM wParam, LPARAM lParam) {
    FilterGlobals* g = DialogGlobals;
    FilterSettings* s = g != nullptr ? Settings(g) : nullptr;
    if (s == nullptr) return 0;
    POINT p = PointOf(lParam);
    int id = HitTestControl(dialog, p);
    if (id == kPreview) {
        if (PreviewCanPan(g)) {
            s->trackedControl = kPreview;
            SetCapture(dialog);
            s->lastMousePoint = TrackingPoint(p);
            ShowClosedHandCursor();
        }
    } else if (id == 33 || id == 45 || IsSlider(id) || id == 74 || id == 39 || id == kWell) {
        SetCapture(dialog);
        s->trackedControl = id;
        s->dragMoved = 0;
        // The tracker acts on the pressed point at once.
        PostMessageA(dialog, WM_MOUSEMOVE, wParam, lParam);
        s->lastMousePoint.h = -999;
    } else if (id == 21 || id == 17 || id == 66) {
        ClientToScreen(dialog, &p);
        ShowPickerPopup(dialog, p, id);
    }
    return 0;
}

INT_PTR DialogMove(HWND dialog, LPARAM lParam) {
    FilterGlobals* g = DialogGlobals;
    FilterSettings* s = g != nullptr ? Settings(g) : nullptr;
    if (s == nullptr) return 0;
    POINT p = PointOf(lParam);
    int id = s->trackedControl;
    if (id == kWell) ShowClosedHandCursor();
    if (id == -1) SetHoverCursor(dialog, g, p);
    if (id == kPreview) {
        if (DragPreviewStep(g, TrackingPoint(p)) && s->previewAvailable) DrawPreview(dialog, g, false);
    } else if (id == 33) {
        TrackLightPad(dialog, g, p, 33, s->light1Direction);
    } else if (id == 45) {
        TrackLightPad(dialog, g, p, 45, s->light2Direction);
    } else if (IsSlider(id)) {
        TrackSlider(dialog, g, p, id);
    } else if (id == 74) {
        TrackToggle(dialog, g, p, 74, &s->causticGrey);
    } else if (id == 39) {
        TrackToggle(dialog, g, p, 39, &s->autoPreview);
    } else if (id == kWell) {
        TrackTextureWell(dialog, g, p);
    }
    return 1;
}

INT_PTR DialogRelease(HWND dialog) {
    FilterGlobals* g = DialogGlobals;
    FilterSettings* s = g != nullptr ? Settings(g) : nullptr;
    if (s == nullptr) return 1;
    bool render = true;
    ReleaseCapture();
    int id = s->trackedControl;
    if (id == 74) {
        if (ControlValue[74] == 1) {
            s->causticGrey = s->causticGrey != 0 ? 0 : 1;
            DrawToggle(dialog, 74, s->causticGrey);
        } else {
            render = false;
        }
    } else if (id == 39) {
        if (ControlValue[39] == 1) {
            s->autoPreview = s->autoPreview != 0 ? 0 : 1;
            DrawToggle(dialog, 39, s->autoPreview);
            if (s->autoPreview == 0) render = false;
        }
    } else if (id == kWell) {
        render = FinishWellPress(dialog, g);
    }
    if (id == -1) return 1;
    s->trackedControl = -1;
    ReleaseCapture();
    if (render) UpdatePreview(dialog, g);
    return 1;
}
